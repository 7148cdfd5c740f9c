package zt7310.tool.serve;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStreamWriter;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import zt7310.tool.common.PartFile;
import zt7310.tool.common.ToolError;
import zt7310.tool.drawing.Drawing;
import zt7310.tool.reading.Bearings;
import zt7310.tool.reading.PrinterLanguages;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.StreamReader;
import zt7310.tool.reading.Unexplained;

/**
 * Reads a job's raw bytes, once they are all in, as the printer would: writes its PDF and
 * its annotated hex, and counts its sheets and the bytes the section does not explain. All
 * it holds (the PDF's font subset among them) is let go of when it returns, so an ended job
 * costs no memory beyond its figures. Its pictures are drawn when asked (SheetPictures).
 */
final class JobReading {
    /** What reading found; failure: why the PDF could not be made, or null. */
    record Result(int sheets, long unexplained, String failure) {}

    private static final int BUFFER = 1 << 16;
    static final String PREVIEW_FAILED = "the preview failed: ";

    private JobReading() {}

    /** A failure to read the raw bytes or to write the hex is an IOException; one to draw is the result's failure. */
    static Result read(Path folder, PrinterReader reader, int formLines) throws IOException {
        PartFile hexFile = PartFile.create(folder.resolve(Job.HEX));
        Drawing drawing = null;
        String failure = null;
        String language;
        try (InputStream raw = Files.newInputStream(folder.resolve(Job.RAW))) {
            byte[] start = raw.readNBytes(PrinterLanguages.SAMPLE);
            language = PrinterLanguages.of(start, start.length);
        }
        try {
            // Data in another printer's language is kept, and named instead of drawn.
            if (language == null) drawing = Drawing.open(new Drawing.Outputs(formLines, 0, folder.resolve(Job.PDF), null, 0, false));
        } catch (IOException e) {
            failure = zt7310.tool.common.Failure.reason(e);
        } catch (ToolError e) {
            failure = e.getMessage();
        }
        Drawing pages = drawing;
        Unexplained unexplained = new Unexplained();
        Bearings bearings = new Bearings();
        boolean read = false;
        try (InputStream raw = Files.newInputStream(folder.resolve(Job.RAW));
                HexListing hex = new HexListing(new OutputStreamWriter(hexFile.stream(), StandardCharsets.UTF_8))) {
            StreamReader stream = new StreamReader(reader, (bytes, token, at) -> {
                hex.piece(bytes, token, at);
                unexplained.piece(bytes, token, at, null);
                if (pages != null) bearings.piece(bytes, token, at, pages::print);
            });
            byte[] buffer = new byte[BUFFER];
            for (int n; (n = raw.read(buffer)) > 0;) stream.take(buffer, 0, n);
            stream.end();
            if (pages != null) bearings.end(pages::print);
            read = true;
        } catch (UncheckedIOException e) {
            throw e.getCause();
        } finally {
            // Whatever stopped the reading, the drawing's thread and files are let go of.
            if (!read) {
                if (drawing != null) drawing.stop("the job could not be read");
                hexFile.abandon();
            }
        }
        if (drawing != null) failure = drawing.finish();
        hexFile.complete();
        if (language != null) return new Result(0, unexplained.count(), "the job is " + language + ", not data for this printer");
        return new Result(drawing == null ? 0 : drawing.sheets(), unexplained.count(),
                failure == null ? null : PREVIEW_FAILED + failure);
    }
}
