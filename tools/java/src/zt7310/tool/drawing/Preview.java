package zt7310.tool.drawing;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Path;
import java.util.Locale;
import java.util.Map;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.reading.Token;

/**
 * What the printer received, drawn for the person at the command line: a PDF with a page
 * per sheet or a PNG file per sheet, and the first sheets as a text grid, then a line
 * saying what was written. Each sheet is drawn when the printer finishes it and then let
 * go of, so a job of any length previews in the same memory.
 */
public final class Preview {
    private static final int MAX_UNKNOWN_SHOWN = 8;

    private final Drawing.Outputs outputs;
    private final String shown;
    private Drawing drawing;

    private Preview(Drawing.Outputs outputs, String shown) {
        this.outputs = outputs;
        this.shown = shown;
    }

    /**
     * A preview of sheets of formLines lines, the first gridSheets of them as text, into
     * file (a .pdf or a .png, as shown on the command line) or none, fed as a 9-pin printer
     * feeds them or a 24-pin one; made by {@link #open}.
     */
    public static Preview plan(int formLines, int gridSheets, Path file, String shown, boolean ninePin) {
        boolean pdf = shown != null && isPdf(shown);
        return new Preview(new Drawing.Outputs(formLines, gridSheets, pdf ? file : null, pdf ? null : file,
                Integer.MAX_VALUE, ninePin), shown);
    }

    /** Makes the PDF file, or finds the folder of the pictures, before the job sends anything. */
    public void open() {
        try {
            drawing = Drawing.open(outputs);
        } catch (IOException e) {
            throw ToolError.unusable("cannot write the preview " + shown + ": " + Failure.reason(e));
        }
    }

    private static boolean isPdf(String name) {
        return name.toLowerCase(Locale.ROOT).endsWith(".pdf");
    }

    /** A piece of what the printer received. After a failure to write the preview, nothing more is drawn. */
    public void print(Token token) {
        drawing.print(token);
    }

    /** Ends the job: writes out the last sheet and the PDF, shows the text grid and what was written. */
    public void finish(PrintStream out) {
        String failure = drawing.finish();
        drawing.grid().show(out);
        if (failure != null) throw ToolError.unusable("cannot write the preview " + shown + ": " + failure);
        int sheets = drawing.sheets();
        String form = sheets + (sheets == 1 ? " sheet" : " sheets") + " of " + outputs.formLines() + " lines";
        if (shown != null && isPdf(shown)) {
            out.println("preview " + shown + ": " + form + ", a PDF page each");
        } else if (shown != null) {
            String first = PngSheets.fileOf(Path.of(shown), 1).toString();
            String last = PngSheets.fileOf(Path.of(shown), sheets).toString();
            out.println("preview " + (sheets == 1 ? first : first + " to " + last) + ": " + form + ", a picture each");
        }
        for (String sheet : drawing.leftOut()) out.println(sheet);
        showUnknown(out);
    }

    /** Whether a sheet could not keep all it was sent (each is named by {@link #finish}). */
    public boolean incomplete() {
        return !drawing.leftOut().isEmpty();
    }

    /** Names the commands the printer did not know and skipped, with how often each came. */
    private void showUnknown(PrintStream out) {
        Map<String, Integer> unknown = drawing.unknownCommands();
        if (unknown.isEmpty()) return;
        int total = unknown.values().stream().mapToInt(Integer::intValue).sum();
        StringBuilder line = new StringBuilder(total + (total == 1 ? " command" : " commands") + " not known, skipped: ");
        int shownCommands = 0;
        for (Map.Entry<String, Integer> entry : unknown.entrySet()) {
            if (shownCommands++ == MAX_UNKNOWN_SHOWN) {
                line.append(", ...");
                break;
            }
            line.append(shownCommands > 1 ? ", " : "").append(entry.getKey().replace("unknown command ", "")
                    .replace(", skipped", ""));
            if (entry.getValue() > 1) line.append(" ×").append(entry.getValue());
        }
        out.println(line);
    }

    /** Lets go of what a run that did not finish leaves: a PDF not completed is deleted. */
    public void close() {
        if (drawing != null) drawing.stop("the run stopped");
    }
}
