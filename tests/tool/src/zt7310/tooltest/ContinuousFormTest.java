package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import zt7310.tool.drawing.SheetPicture;

/**
 * Continuous forms that are never ejected: a job of numbered lines, one line feed before
 * each, comes out as sheets of the form length.
 */
class ContinuousFormTest {
    @TempDir static Path user;

    @BeforeAll
    static void prepare() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
    }

    /** lines requests: "line 1" on the first row, then RLTROW 1 (a carriage return and a line feed) and "line N". */
    private static Path job(String name, int lines, String extra) throws IOException {
        List<String> requests = new ArrayList<>();
        requests.add("| line 1" + extra);
        for (int n = 2; n <= lines; n++) requests.add("RLTROW 1" + (n % 7 == 0 ? " BOLDFONT" : n % 7 == 1 ? " NOBOLDFONT" : "")
                + " | line " + n + extra);
        return Files.write(user.resolve(name), requests);
    }

    @ParameterizedTest(name = "form length {0}, {1} lines: {2} sheets")
    @CsvSource({
        // form length option (none: 66), lines, sheets, then where three lines land: line:sheet:row
        "'',  140, 3, 66:1:66 67:2:1 140:3:8",
        "10,  25,  3, 10:1:10 11:2:1 25:3:5",
        "1,   4,   4, 1:1:1 2:2:1 4:4:1",
    })
    void sheetsEndAtTheFormLength(String formLength, int lines, int sheets, String places)
            throws IOException, InterruptedException {
        String name = "form" + formLength + "x" + lines;
        job(name + ".job", lines, "");
        List<String> args = new ArrayList<>(List.of("run", name + ".job", "--quiet", "--config", "printer.ini", "--preview",
                name + ".pdf", "--grid", "all"));
        if (!formLength.isEmpty()) args.addAll(List.of("--form-length", formLength));
        Tool.Run run = Tool.run(user, args.toArray(new String[0])).expect(0);
        int form = formLength.isEmpty() ? 66 : Integer.parseInt(formLength);
        assertTrue(run.out.contains("preview " + name + ".pdf: " + sheets + " sheets of " + form + " lines, a PDF page each\n"),
                run.out);

        PdfText pdf = PdfText.read(user.resolve(name + ".pdf"));
        assertEquals(sheets, pdf.pages);
        for (float[] box : pdf.mediaBoxes) assertEquals(form * 72f / 6, box[1], 0.01f, "page height");
        for (String place : places.split(" ")) {
            String[] p = place.split(":");
            int sheet = Integer.parseInt(p[1]);
            int row = Integer.parseInt(p[2]);
            String line = "line" + p[0];
            assertEquals(line, pdf.at(sheet, row, 1), () -> "PDF sheet " + sheet + " row " + row + "\n" + pdf.text);
            assertEquals("line " + p[0], Grid.at(run.out, sheet, row, 1), () -> run.out);
        }
    }

    @Test
    void picturesArePerSheetOfTheForm() throws IOException, InterruptedException {
        job("pictures.job", 25, "");
        Tool.Run run = Tool.run(user, "run", "pictures.job", "--quiet", "--config", "printer.ini", "--form-length", "10",
                "--preview", "continuous.png").expect(0);
        assertTrue(run.out.contains("preview continuous-1.png to continuous-3.png: 3 sheets of 10 lines, a picture each\n"),
                run.out);
        for (int sheet = 1; sheet <= 3; sheet++) assertTrue(Files.size(user.resolve("continuous-" + sheet + ".png")) > 0);
        assertFalse(Files.exists(user.resolve("continuous-4.png")));
    }

    /**
     * A capture is read a part at a time; pieces that cross from one part to the next (GBK
     * characters, the bold sequences) must read as when the printer had them write by
     * write. The capture here is over 64 KiB: its sheets, drawn by preview, are those the
     * job drew.
     */
    @Test
    void longCapturePreviewsAsTheJobDid() throws IOException, InterruptedException {
        job("long.job", 2000, " 摘要：利息 $12.35 " + "-".repeat(50));
        Tool.Run job = Tool.run(user, "run", "long.job", "--quiet", "--config", "printer.ini", "--capture", "long.bin",
                "--preview", "long-job.pdf", "--grid", "all").expect(0);
        assertTrue(Files.size(user.resolve("long.bin")) > 2 * 65536, "capture size");
        Tool.Run preview = Tool.run(user, "preview", "--config", "printer.ini", "long.bin", "--preview", "long-capture.pdf",
                "--grid", "all").expect(0);
        String jobGrid = job.out.substring(job.out.indexOf("sheet 1 of "));
        String captureGrid = preview.out.substring(preview.out.indexOf("sheet 1 of "));
        assertTrue(jobGrid.contains("sheet 31 of 31\n"), jobGrid);
        assertEquals(jobGrid.replace("long-job.pdf", "long-capture.pdf"), captureGrid);
        assertEquals(PdfText.read(user.resolve("long-job.pdf")).text, PdfText.read(user.resolve("long-capture.pdf")).text);
    }

    /**
     * Bytes no printer could print in full (a line of 20,000 characters, 500 reverse line
     * feeds) stop at the carriage's end and a form's length above the top: the sheet stays
     * a picture of a printable size. (A form of 10 lines keeps the picture small: under
     * -Xcheck:jni every character drawn copies the whole picture.)
     */
    @Test
    void aRunawayStreamStaysDrawable() throws IOException, InterruptedException {
        ByteArrayOutputStream capture = new ByteArrayOutputStream();
        capture.write("A".repeat(20_000).getBytes(StandardCharsets.US_ASCII));
        for (int i = 0; i < 500; i++) capture.write(new byte[] {(byte) 0x8A, 0x00});
        capture.write("B\n".getBytes(StandardCharsets.US_ASCII));
        Files.write(user.resolve("runaway.bin"), capture.toByteArray());
        Tool.run(user, "preview", "--config", "printer.ini", "runaway.bin", "--form-length", "10", "--preview", "runaway.png")
                .expect(0);
        BufferedImage picture = ImageIO.read(user.resolve("runaway-1.png").toFile());
        // 255 columns and two forms of 10 lines, with their margins.
        assertTrue(picture.getWidth() < 256 * SheetPicture.CELL + 200, "width " + picture.getWidth());
        assertTrue(picture.getHeight() < 2 * 10 * SheetPicture.LINE + 200, "height " + picture.getHeight());
    }
}
