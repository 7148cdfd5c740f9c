package zt7310.tool.cli;

import picocli.CommandLine.Option;
import zt7310.tool.reading.SheetPrinter;

/** --form-length: the continuous form the sheets are read onto. */
final class FormOption {
    @Option(names = "--form-length", paramLabel = "LINES", description = "lines of the continuous form, after which a sheet"
            + " ends (default " + SheetPrinter.DEFAULT_FORM_LINES + ")")
    @Bounds(min = 1, max = SheetPrinter.MAX_FORM_LINES)
    Integer lines;

    int lines() {
        return lines == null ? SheetPrinter.DEFAULT_FORM_LINES : lines;
    }
}
