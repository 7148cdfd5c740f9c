package zt7310.tool.preview;

import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;

/**
 * What the printer received, drawn sheet by sheet as it arrives: a PDF with a page per
 * sheet or a PNG file per sheet, and the first sheets as a text grid. Each sheet is drawn
 * and written when the printer finishes it and then let go of, so a job of any length
 * previews in the same memory.
 */
public final class Preview {
    /** The options of print, run and preview that shape the preview. */
    public static final Set<String> OPTIONS = Set.of("preview", "form-length", "grid", "charset", "pins");

    private static final int MAX_UNKNOWN_SHOWN = 8;

    private final int formLines;
    private final Path file;
    private final String shown;
    private final TextGrid grid;
    private final PrinterOptions printer;
    private SheetPrinter sheets;
    private PdfSheets pdf;
    private OutputStream pdfFile;
    private String failure;

    private Preview(int formLines, int gridSheets, Path file, String shown, PrinterOptions printer) {
        this.formLines = formLines;
        this.printer = printer;
        this.file = file;
        this.shown = shown;
        grid = new TextGrid(gridSheets);
    }

    /**
     * The preview the options ask for: --preview FILE.pdf or FILE.png, --form-length LINES,
     * --grid SHEETS|all; fileOption names the file's option. Null when none is given and
     * the command does not always preview. A bad option is found here, before the job;
     * the file is made by {@link #open}.
     */
    public static Preview fromArguments(Arguments args, String fileOption, boolean always, Workspace workspace) {
        String shown = args.value(fileOption);
        PrinterOptions printer = PrinterOptions.fromArguments(args);
        if (shown == null && !always && args.value("form-length") == null && args.value("grid") == null
                && args.value("pins") == null) {
            return null;
        }
        if (shown != null && !isPdf(shown) && !shown.toLowerCase(Locale.ROOT).endsWith(".png")) {
            throw ToolError.usage("--" + fileOption + " takes a FILE.pdf (a page per sheet) or a FILE.png (FILE-1.png, FILE-2.png, ...)");
        }
        int formLines = (int) args.number("form-length", SheetPrinter.DEFAULT_FORM_LINES, 1, SheetPrinter.MAX_FORM_LINES);
        int gridSheets = (int) args.number("grid", "all", Integer.MAX_VALUE, 1, 1, Integer.MAX_VALUE);
        return new Preview(formLines, gridSheets, shown == null ? null : workspace.resolve(shown), shown, printer);
    }

    /** Makes the PDF file, or finds the folder of the pictures, before the job sends anything. */
    public Preview open() {
        List<SheetSink> sinks = new ArrayList<>();
        sinks.add(grid);
        if (file != null && isPdf(shown)) {
            try {
                pdfFile = Files.newOutputStream(file);
            } catch (IOException e) {
                throw ToolError.unusable("cannot write the preview " + shown + ": " + Failure.reason(e));
            }
            pdf = new PdfSheets(pdfFile);
            sinks.add(pdf);
        } else if (file != null) {
            if (!Files.isDirectory(file.toAbsolutePath().getParent())) {
                throw ToolError.unusable("cannot write the preview " + shown + ": no such folder");
            }
            sinks.add(new PngSheets(file));
        }
        sheets = new SheetPrinter(formLines, new SheetSink() {
            @Override public void sheet(Sheet sheet) {
                for (SheetSink sink : sinks) sink.sheet(sheet);
            }

            @Override public void finish() {
                for (SheetSink sink : sinks) sink.finish();
            }
        }, printer.ninePin);
        return this;
    }

    private static boolean isPdf(String name) {
        return name.toLowerCase(Locale.ROOT).endsWith(".pdf");
    }

    /** A piece of what the printer received. After a failure to write the preview, nothing more is drawn. */
    public void print(Token token) {
        if (failure != null) return;
        try {
            sheets.print(token);
        } catch (UncheckedIOException | ToolError e) {
            fail(e);
        }
    }

    /** Ends the job: writes out the last sheet and the PDF, shows the text grid and what was written. */
    public void finish(PrintStream out) {
        int count = 0;
        if (failure == null) {
            try {
                count = sheets.finish();
            } catch (UncheckedIOException | ToolError e) {
                fail(e);
            }
        }
        closePdfFile();
        grid.show(out);
        if (failure != null) throw ToolError.unusable("cannot write the preview " + shown + ": " + failure);
        String form = count + (count == 1 ? " sheet" : " sheets") + " of " + formLines + " lines";
        if (pdf != null) {
            out.println("preview " + shown + ": " + form + ", a PDF page each");
        } else if (file != null) {
            String first = PngSheets.fileOf(Path.of(shown), 1).toString();
            String last = PngSheets.fileOf(Path.of(shown), count).toString();
            out.println("preview " + (count == 1 ? first : first + " to " + last) + ": " + form + ", a picture each");
        }
        showUnknown(out);
    }

    /** The text table the printer reads with: --charset's, or null. */
    public String charset() {
        return printer.charset;
    }

    /** Names the commands the printer did not know and skipped, with how often each came. */
    private void showUnknown(PrintStream out) {
        Map<String, Integer> unknown = sheets.unknownCommands();
        if (unknown.isEmpty()) return;
        int total = unknown.values().stream().mapToInt(Integer::intValue).sum();
        StringBuilder line = new StringBuilder(total + (total == 1 ? " command" : " commands") + " not known, skipped: ");
        int shown = 0;
        for (Map.Entry<String, Integer> entry : unknown.entrySet()) {
            if (shown++ == MAX_UNKNOWN_SHOWN) {
                line.append(", ...");
                break;
            }
            line.append(shown > 1 ? ", " : "").append(entry.getKey().replace("unknown command ", "").replace(", skipped", ""));
            if (entry.getValue() > 1) line.append(" ×").append(entry.getValue());
        }
        out.println(line);
    }

    private void fail(RuntimeException e) {
        Throwable cause = e instanceof UncheckedIOException ? e.getCause() : e;
        failure = cause instanceof IOException ? Failure.reason((IOException) cause) : cause.getMessage();
        if (pdf != null) pdf.close();
    }

    private void closePdfFile() {
        if (pdfFile == null) return;
        try {
            pdfFile.close();
        } catch (IOException e) {
            if (failure == null) failure = Failure.reason(e);
        }
    }
}
