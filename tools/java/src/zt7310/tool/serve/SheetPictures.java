package zt7310.tool.serve;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import zt7310.tool.common.PartFile;
import zt7310.tool.drawing.SheetPicture;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetPrinter;
import zt7310.tool.reading.SheetSink;
import zt7310.tool.reading.Bearings;
import zt7310.tool.reading.StreamReader;

/**
 * A sheet's picture, drawn when it is first asked for and then kept in the job's folder:
 * the job's raw bytes are read again up to that sheet (reading is quick; drawing is what
 * costs), and only that sheet is drawn. Reading a job draws no pictures at all.
 */
final class SheetPictures {
    private static final int BUFFER = 1 << 16;

    /** Ends the reading once the sheet asked for is drawn. */
    private static final class Drawn extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Drawn() {
            super(null, null, false, false);
        }
    }

    private SheetPictures() {}

    /** The picture's file of sheet `number`, counted from 1. */
    static Path file(Path folder, int number) {
        return folder.resolve("sheet-" + number + ".png");
    }

    /**
     * The picture of sheet `number` of the job in folder, drawn now unless it is there
     * already; false when the job has no such sheet. Callers draw one job's pictures one
     * at a time.
     */
    static boolean draw(Path folder, int number, PrinterReader reader, int formLines) throws IOException {
        Path file = file(folder, number);
        if (Files.exists(file)) return true;
        SheetPrinter printer = new SheetPrinter(formLines, new SheetSink() {
            @Override public void sheet(Sheet sheet) {
                if (sheet.number != number) return;
                try {
                    PartFile picture = PartFile.create(file);
                    try {
                        new SheetPicture().writePng(sheet, picture.stream());
                        picture.complete();
                    } finally {
                        picture.abandon();
                    }
                } catch (IOException e) {
                    throw new UncheckedIOException(e);
                }
                throw new Drawn();
            }
        });
        Bearings bearings = new Bearings();
        StreamReader stream = new StreamReader(reader, (bytes, token, at) -> {
            bearings.piece(bytes, token, at, printer::print);
        });
        try (InputStream raw = Files.newInputStream(folder.resolve(Job.RAW))) {
            byte[] buffer = new byte[BUFFER];
            for (int n; (n = raw.read(buffer)) > 0;) stream.take(buffer, 0, n);
            stream.end();
            bearings.end(printer::print);
            printer.finish();
            return false;
        } catch (Drawn drawn) {
            return true;
        } catch (UncheckedIOException e) {
            throw e.getCause();
        }
    }
}
