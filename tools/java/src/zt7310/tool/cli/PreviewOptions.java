package zt7310.tool.cli;

import java.nio.file.Path;
import java.util.Locale;
import picocli.CommandLine.ITypeConverter;
import picocli.CommandLine.Mixin;
import picocli.CommandLine.Option;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.drawing.Preview;

/** --preview (or --png), --grid, the form's length and the printer's: how the sheets of a run are read and drawn. */
final class PreviewOptions {
    @Mixin FormOption form;
    @Mixin CharsetOption charset;

    @Option(names = "--pins", paramLabel = "9|24", description = "feeds and dot spacing of a 9-pin or a 24-pin printer (default 24)")
    Integer pins;

    @Option(names = {"--preview", "--png"}, paramLabel = "FILE", description = {
        "draw what was sent, sheet by sheet: FILE.pdf, a page per sheet, or FILE.png, a picture per",
        "sheet (FILE-1.png, FILE-2.png, ...); and a text grid"})
    String file;

    @Option(names = "--grid", paramLabel = "SHEETS", converter = AllSheets.class,
            description = "how many sheets the text grid shows (default 1; all)")
    @Bounds(min = 1, word = "all")
    Integer gridSheets;

    /** --grid's word for every sheet. */
    static final class AllSheets implements ITypeConverter<Integer> {
        @Override public Integer convert(String value) {
            return value.equals("all") ? Integer.MAX_VALUE : Integer.valueOf(value);
        }
    }

    /** Whether any of the options was given. */
    boolean given() {
        return file != null || gridSheets != null || form.lines != null || pins != null;
    }

    /** The preview asked for; its files are made by its open. */
    Preview preview(Workspace workspace) {
        if (file != null && !file.toLowerCase(Locale.ROOT).endsWith(".pdf") && !file.toLowerCase(Locale.ROOT).endsWith(".png")) {
            throw ToolError.usage("--preview takes a FILE.pdf (a page per sheet) or a FILE.png (FILE-1.png, FILE-2.png, ...)");
        }
        Path path = file == null ? null : workspace.resolve(file);
        if (pins != null && pins != 9 && pins != 24) throw ToolError.usage("--pins takes 9 or 24, not " + pins);
        return Preview.plan(form.lines(), gridSheets == null ? 1 : gridSheets, path, file, pins != null && pins == 9);
    }
}
