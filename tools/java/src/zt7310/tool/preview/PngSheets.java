package zt7310.tool.preview;

import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Sheets as PNG pictures, one file per sheet, each written as its sheet arrives: for
 * out.png, out-1.png, out-2.png, ... in the same folder.
 */
public final class PngSheets implements SheetSink {
    private final Path named;
    private final SheetPicture picture = new SheetPicture();
    private int files;

    /** named: the file name given, ending in .png; the sheets' files are named after it. */
    public PngSheets(Path named) {
        this.named = named;
    }

    /** The file of a sheet: for out.png and sheet 2, out-2.png. */
    public static Path fileOf(Path named, int sheet) {
        String name = named.getFileName().toString();
        String stem = name.substring(0, name.length() - ".png".length());
        return named.resolveSibling(stem + "-" + sheet + ".png");
    }

    @Override public void sheet(Sheet sheet) {
        try (OutputStream out = Files.newOutputStream(fileOf(named, sheet.number))) {
            picture.writePng(sheet, out);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        files++;
    }

    public int files() {
        return files;
    }
}
