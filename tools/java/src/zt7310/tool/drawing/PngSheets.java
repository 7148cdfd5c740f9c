package zt7310.tool.drawing;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Path;
import zt7310.tool.common.PartFile;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetSink;

/**
 * Sheets as PNG pictures, one file per sheet, each written as its sheet arrives: for
 * out.png, out-1.png, out-2.png, ... in the same folder, each complete once it has its name.
 */
public final class PngSheets implements SheetSink {
    private final Path named;
    private final int most;
    private final SheetPicture picture = new SheetPicture();
    /** Read by other threads as the pictures are written. */
    private volatile int files;

    /** named: the file name given, ending in .png; the sheets' files are named after it. Draws the first `most` sheets. */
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
        try {
            PartFile file = PartFile.create(fileOf(named, sheet.number));
            try {
                picture.writePng(sheet, file.stream());
                file.complete();
            } finally {
                file.abandon();
            }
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
