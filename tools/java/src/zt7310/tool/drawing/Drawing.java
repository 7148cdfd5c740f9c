package zt7310.tool.drawing;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import zt7310.tool.common.Failure;
import zt7310.tool.common.PartFile;
import zt7310.tool.common.ToolError;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetPrinter;
import zt7310.tool.reading.SheetSink;
import zt7310.tool.reading.Token;

/**
 * The sheets of one run, printed as the pieces of its bytes say and drawn as each is
 * finished, into every output asked for: the text grid of the first sheets, a PDF with a
 * page per sheet, a PNG file per sheet. Files take their names only once complete
 * ({@link PartFile}). A failure to draw or to write stops the drawing, not the run: nothing
 * more is drawn, the PDF is not completed, and the failure is kept for the caller to tell.
 *
 * The pieces are printed and the sheets drawn on a thread of their own (DrawingThread),
 * while the run's thread goes on; other threads may read the counts meanwhile.
 */
public final class Drawing {
    /**
     * What to draw: pdf and png are files or null; png names the pictures (out.png: out-1.png,
     * ...); ninePin: the sheets are fed as a 9-pin printer feeds them (see SheetPrinter).
     */
    public record Outputs(int formLines, int gridSheets, Path pdf, Path png, int maxPictures, boolean ninePin) {}

    private final SheetPrinter printer;
    private final TextGrid grid;
    private final PartFile pdfFile;
    private final PdfSheets pdf;
    private final PngSheets pictures;
    private final DrawingThread drawingThread;
    private volatile int sheets;
    private final List<String> leftOut = new CopyOnWriteArrayList<>();
    private volatile String failure;

    private Drawing(Outputs outputs, PartFile pdfFile, PdfSheets pdf, PngSheets pictures) {
        this.pdfFile = pdfFile;
        this.pdf = pdf;
        this.pictures = pictures;
        grid = outputs.gridSheets() > 0 ? new TextGrid(outputs.gridSheets()) : null;
        List<SheetSink> sinks = new ArrayList<>();
        for (SheetSink sink : new SheetSink[] {grid, pdf, pictures}) {
            if (sink != null) sinks.add(sink);
        }
        printer = new SheetPrinter(outputs.formLines(), new SheetSink() {
            @Override public void sheet(Sheet sheet) {
                String note = sheet.leftOut();
                if (note != null) leftOut.add("sheet " + sheet.number + ": " + note);
                for (SheetSink sink : sinks) sink.sheet(sheet);
                sheets++;
            }

            @Override public void finish() {
                for (SheetSink sink : sinks) sink.finish();
            }
        }, outputs.ninePin());
        drawingThread = new DrawingThread(printer);
    }

    /**
     * Makes the PDF file and finds the pictures' folder before anything is drawn; what
     * cannot be written is an IOException, a font that cannot be read a ToolError.
     */
    public static Drawing open(Outputs outputs) throws IOException {
        if (outputs.png() != null && !Files.isDirectory(outputs.png().toAbsolutePath().getParent())) {
            throw new FileSystemException(outputs.png().toString(), null, "no such folder");
        }
        PngSheets pictures = outputs.png() == null ? null : new PngSheets(outputs.png(), outputs.maxPictures());
        if (outputs.pdf() == null) return new Drawing(outputs, null, null, pictures);
        PartFile file = PartFile.create(outputs.pdf());
        try {
            return new Drawing(outputs, file, new PdfSheets(file.stream()), pictures);
        } catch (RuntimeException e) {
            file.abandon();
            throw e;
        }
    }

    /** The commands the printer did not know and skipped, with how often each came; asked once the run ended. */
    public Map<String, Integer> unknownCommands() {
        return printer.unknownCommands();
    }

    /** A piece of what the printer received; nothing after a failure. */
    public void print(Token token) {
        if (failure != null) return;
        try {
            drawingThread.print(token);
        } catch (UncheckedIOException | ToolError e) {
            fail(e);
        }
    }

    /** Ends the run: the last sheet is drawn and the PDF completed. Returns why drawing failed, or null. */
    public String finish() {
        if (failure == null) {
            try {
                drawingThread.finish();
            } catch (UncheckedIOException | ToolError e) {
                fail(e);
            }
        }
        if (pdfFile != null && failure == null) {
            try {
                pdfFile.complete();
            } catch (IOException e) {
                failure = Failure.reason(e);
            }
        }
        abandon();
        return failure;
    }

    /** Stops drawing, for a reason of the caller's; the PDF is not completed. */
    public void stop(String reason) {
        if (failure == null) failure = reason;
        abandon();
    }

    private void fail(RuntimeException e) {
        Throwable cause = e instanceof UncheckedIOException ? e.getCause() : e;
        stop(cause instanceof IOException ? Failure.reason((IOException) cause) : cause.getMessage());
    }

    /** Lets go of the font and of a PDF not completed, once nothing is being printed or drawn. */
    private void abandon() {
        drawingThread.stop();
        if (pdf != null) pdf.close();
        if (pdfFile != null) pdfFile.abandon();
    }

    /** Why drawing failed, or null. */
    public String failure() {
        return failure;
    }

    /** What sheets drawn so far could not keep and so do not show, a line per sheet ("sheet 3: ... left out"). */
    public List<String> leftOut() {
        return leftOut;
    }

    /** Sheets drawn so far. */
    public int sheets() {
        return sheets;
    }

    /** Pictures written so far. */
    public int pictures() {
        return pictures == null ? 0 : pictures.files();
    }

    /** The text grid, or null when none was asked for. */
    public TextGrid grid() {
        return grid;
    }
}
