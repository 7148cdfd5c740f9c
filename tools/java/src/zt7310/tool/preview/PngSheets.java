package zt7310.tool.preview;

import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/**
 * Sheets as PNG pictures, one file per sheet, each written as its sheet arrives: for
 * out.png, out-1.png, out-2.png, ... in the same folder. A picture is written under a name
 * of its own and then renamed, so that a reader never sees half of one.
 */
public final class PngSheets implements SheetSink {
    private final Path named;
    private final int most;
    private final SheetPicture picture = new SheetPicture();
    private int files;

    /** named: the file name given, ending in .png; the sheets' files are named after it. */
    public PngSheets(Path named) {
        this(named, Integer.MAX_VALUE);
    }

    /** Draws the first `most` sheets only. */
    public PngSheets(Path named, int most) {
        this.named = named;
        this.most = most;
    }

    /** The file of a sheet: for out.png and sheet 2, out-2.png. */
    public static Path fileOf(Path named, int sheet) {
        String name = named.getFileName().toString();
        String stem = name.substring(0, name.length() - ".png".length());
        return named.resolveSibling(stem + "-" + sheet + ".png");
    }

    @Override public void sheet(Sheet sheet) {
        if (files >= most) return;
        Path file = fileOf(named, sheet.number);
        Path part = file.resolveSibling(file.getFileName() + ".part");
        try {
            try (OutputStream out = Files.newOutputStream(part)) {
                picture.writePng(sheet, out);
            }
            Files.move(part, file, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        files++;
    }

    /** The pictures written so far. */
    public int files() {
        return files;
    }
}
