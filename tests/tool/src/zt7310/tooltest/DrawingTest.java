package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import zt7310.tool.drawing.Drawing;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.StreamReader;

/**
 * The drawing of a run's sheets, which goes on beside the reading: every sheet is drawn
 * before the run ends, a failure to write surfaces however far behind the drawing is, and
 * no drawing outlives its run.
 */
class DrawingTest {
    private static final String DRAWING_THREAD = "zt7310 drawing";

    @TempDir Path dir;

    /** Sheets of one line each ("sheet N", then a form feed). */
    private static byte[] job(int sheets) {
        StringBuilder job = new StringBuilder("\u001b@");
        for (int i = 1; i <= sheets; i++) job.append("sheet ").append(i).append("\r\n\f");
        return job.toString().getBytes(StandardCharsets.US_ASCII);
    }

    private static void print(Drawing drawing, byte[] bytes) {
        StreamReader stream = new StreamReader(PrinterReader.standard(null), (b, token, at) -> drawing.print(token));
        stream.take(bytes, 0, bytes.length);
        stream.end();
    }

    private static boolean drawingThreadAlive() {
        return Thread.getAllStackTraces().keySet().stream().anyMatch(t -> t.getName().equals(DRAWING_THREAD) && t.isAlive());
    }

    @AfterEach
    void noDrawingOutlivesItsRun() {
        assertFalse(drawingThreadAlive(), "a drawing thread is left running");
    }

    @Test
    void everySheetIsDrawnBeforeTheRunEnds() throws IOException {
        Path pdf = dir.resolve("out.pdf");
        Drawing drawing = Drawing.open(new Drawing.Outputs(66, 0, pdf, null, 0, false));
        print(drawing, job(2000));
        assertNull(drawing.finish());
        assertEquals(2000, drawing.sheets());
        String written = new String(Files.readAllBytes(pdf), StandardCharsets.ISO_8859_1);
        assertEquals(2000, written.split("/Type /Page /Parent", -1).length - 1);
        assertTrue(written.endsWith("%%EOF\n"), () -> written.substring(written.length() - 40));
    }

    @Test
    void aFailureToWriteStopsTheDrawingAndIsTold() throws IOException {
        Path pdf = dir.resolve("out.pdf");
        // A full disk: the PDF's part file is /dev/full, which takes no byte.
        Files.createSymbolicLink(dir.resolve("out.pdf.part"), Path.of("/dev/full"));
        Drawing drawing = Drawing.open(new Drawing.Outputs(66, 0, pdf, null, 0, false));
        print(drawing, job(2000));
        String failure = drawing.finish();
        assertEquals("no space left on device", failure);
        assertEquals(failure, drawing.failure());
        // The sheets after the failed write are not drawn.
        assertTrue(drawing.sheets() < 2000, drawing.sheets() + " sheets");
        // The PDF is not completed, and leaves nothing behind.
        try (Stream<Path> left = Files.list(dir)) {
            assertEquals("", left.map(p -> p.getFileName().toString()).reduce("", String::concat));
        }
    }

    @Test
    void aRunStoppedMidwayLeavesNoPdf() throws IOException {
        Path pdf = dir.resolve("out.pdf");
        Drawing drawing = Drawing.open(new Drawing.Outputs(66, 0, pdf, null, 0, false));
        print(drawing, job(100));
        drawing.stop("the run stopped");
        assertEquals("the run stopped", drawing.failure());
        assertTrue(drawing.sheets() <= 100);
        try (Stream<Path> left = Files.list(dir)) {
            assertEquals(0, left.count());
        }
        // Once stopped, nothing more is drawn and nothing is thrown.
        int drawn = drawing.sheets();
        print(drawing, job(3));
        assertEquals("the run stopped", drawing.finish());
        assertEquals(drawn, drawing.sheets());
    }
}
