package zt7310.tool.cli;

import java.nio.file.Path;
import java.util.Locale;
import picocli.CommandLine.ITypeConverter;
import picocli.CommandLine.Mixin;
import picocli.CommandLine.Option;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.drawing.Preview;

/** --preview (or --png), --grid and the form's length: how the sheets of a run are drawn. */
final class PreviewOptions {
    @Mixin FormOption form;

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
        return file != null || gridSheets != null || form.lines != null;
    }

    /** The preview asked for; its files are made by its open. */
    Preview preview(Workspace workspace) {
        if (file != null && !file.toLowerCase(Locale.ROOT).endsWith(".pdf") && !file.toLowerCase(Locale.ROOT).endsWith(".png")) {
            throw ToolError.usage("--preview takes a FILE.pdf (a page per sheet) or a FILE.png (FILE-1.png, FILE-2.png, ...)");
        }
        Path path = file == null ? null : workspace.resolve(file);
        return Preview.plan(form.lines(), gridSheets == null ? 1 : gridSheets, path, file);
    }
}
