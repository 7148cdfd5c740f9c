package zt7310.tool.serve;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.preview.Effect;
import zt7310.tool.preview.PdfSheets;
import zt7310.tool.preview.PrinterReader;
import zt7310.tool.preview.Sheet;
import zt7310.tool.preview.SheetPrinter;
import zt7310.tool.preview.SheetSink;
import zt7310.tool.preview.StreamReader;
import zt7310.tool.preview.Token;

/**
 * Reads a job's raw bytes, once they are all in, as the printer would: writes its PDF and
 * its annotated hex, and counts its sheets and the bytes the section does not explain. All
 * it holds (the font among them) is let go of when it returns, so an ended job costs no
 * memory beyond its figures.
 */
final class JobReading {
    /** What reading found; failure: why the PDF could not be made, or null. */
    record Result(int sheets, long unexplained, String failure) {}

    private static final int BUFFER = 1 << 16;

    private JobReading() {}

    static Result read(Path folder, PrinterReader reader, int formLines) throws IOException {
        Path pdfPart = folder.resolve(Job.PDF + ".part");
        Path hexPart = folder.resolve(Job.HEX + ".part");
        long[] unexplained = {0};
        String failure = null;
        int sheets = 0;
        try (InputStream raw = Files.newInputStream(folder.resolve(Job.RAW));
                OutputStream pdfFile = Files.newOutputStream(pdfPart);
                HexListing hex = new HexListing(new OutputStreamWriter(Files.newOutputStream(hexPart), StandardCharsets.UTF_8))) {
            PdfSheets pdf = null;
            SheetPrinter printer = null;
            try {
                pdf = new PdfSheets(pdfFile);
                PdfSheets pages = pdf;
                printer = new SheetPrinter(formLines, new SheetSink() {
                    @Override public void sheet(Sheet sheet) {
                        pages.sheet(sheet);
                    }

                    @Override public void finish() {
                        pages.finish();
                    }
                });
            } catch (UncheckedIOException | ToolError e) {
                failure = reason(e);
            }
            SheetPrinter drawing = printer;
            String[] drawingFailure = {failure};
            StreamReader stream = new StreamReader(reader, (bytes, token, at) -> {
                hex.piece(bytes, token, at);
                if (token.effect == Effect.UNEXPLAINED) unexplained[0] += token.end - token.start;
                if (drawingFailure[0] == null) {
                    try {
                        drawing.print(token);
                    } catch (UncheckedIOException | ToolError e) {
                        drawingFailure[0] = reason(e);
                    }
                }
            });
            byte[] buffer = new byte[BUFFER];
            for (int n; (n = raw.read(buffer)) > 0;) stream.take(buffer, 0, n);
            stream.end();
            failure = drawingFailure[0];
            if (failure == null) {
                try {
                    sheets = printer.finish();
                } catch (UncheckedIOException | ToolError e) {
                    failure = reason(e);
                }
            }
            if (pdf != null) pdf.close();
        } catch (UncheckedIOException e) {
            throw e.getCause();
        }
        Files.move(hexPart, folder.resolve(Job.HEX), StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        if (failure == null) {
            Files.move(pdfPart, folder.resolve(Job.PDF), StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } else {
            Files.deleteIfExists(pdfPart);
        }
        return new Result(sheets, unexplained[0], failure == null ? null : "the preview failed: " + failure);
    }

    private static String reason(RuntimeException e) {
        if (e instanceof UncheckedIOException) return Failure.reason(((UncheckedIOException) e).getCause());
        return e.getMessage() == null ? e.toString() : e.getMessage();
    }
}
