package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Random;
import java.util.stream.Stream;
import java.util.zip.GZIPOutputStream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.text.PDFTextStripper;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What the preview does at its limits: a capture that is no printer data, an empty one, a
 * sheet sent more image bytes than it keeps, and data the reading loses its way in just
 * after text it read right.
 */
class PreviewLimitsTest {
    @TempDir static Path dir;

    /** Captures that are no printer data: a name, their bytes, and what the refusal says. */
    static Stream<Arguments> notPrinterData() throws IOException {
        byte[] random = new byte[40_000];
        new Random(44).nextBytes(random);
        ByteArrayOutputStream zip = new ByteArrayOutputStream();
        try (ZipOutputStream out = new ZipOutputStream(zip)) {
            out.putNextEntry(new ZipEntry("notes.txt"));
            out.write("text inside an archive\n".repeat(200).getBytes(StandardCharsets.US_ASCII));
        }
        ByteArrayOutputStream gzip = new ByteArrayOutputStream();
        try (OutputStream out = new GZIPOutputStream(gzip)) {
            out.write(random, 0, 5000);
        }
        return Stream.of(
            Arguments.of("random bytes", random, "is no printer data: the reading finds no command it knows from byte "),
            Arguments.of("a ZIP archive", zip.toByteArray(), "is a ZIP archive (no printer's language)"),
            Arguments.of("a gzip file", gzip.toByteArray(), "is a gzip file (no printer's language)"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("notPrinterData")
    void dataOfNoPrinterIsRefusedAndNothingDrawn(String name, byte[] bytes, String said) throws Exception {
        Path work = Files.createDirectories(dir.resolve(name.replace(' ', '-')));
        Files.write(work.resolve("out.prn"), bytes);
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(2);
        assertTrue(preview.err.startsWith("zt7310: capture out.prn " + said), preview.err);
        assertTrue(preview.err.contains("nothing drawn"), preview.err);
        assertFalse(Files.exists(work.resolve("out.pdf")), "no preview");
    }

    @Test
    void anEmptyCaptureIsNoSheetAtAll() throws Exception {
        Path work = Files.createDirectories(dir.resolve("empty"));
        Files.write(work.resolve("out.prn"), new byte[0]);
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(0);
        assertTrue(preview.out.contains("capture out.prn: 0 bytes: nothing printed, 0 sheets, no preview written"), preview.out);
        assertFalse(Files.exists(work.resolve("out.pdf")), "no preview");
    }

    /**
     * 540 blocks of raster rows, uncoded (70 MB), all printed over one strip of the sheet:
     * more than the sheet keeps. The preview draws what it kept, says on the page and after
     * the sheets what it left out, and exits with 1.
     */
    @Test
    void imagesPastWhatASheetKeepsAreNamedAndTheExitSaysIncomplete() throws Exception {
        Path work = Files.createDirectories(dir.resolve("too-many-dots"));
        int rowBytes = 180;
        int rows = 720;
        byte[] block = new byte[9 + rowBytes * rows];
        byte[] head = {0x1B, 'i', 0, 0, 1, (byte) rowBytes, 0, (byte) (rows & 0xFF), (byte) (rows >> 8)};
        System.arraycopy(head, 0, block, 0, head.length);
        for (int i = head.length; i < block.length; i++) block[i] = (byte) 0x81;
        try (OutputStream out = Files.newOutputStream(work.resolve("out.prn"))) {
            out.write(new byte[] {0x1B, '@', 0x1B, '(', 'G', 1, 0, 1});
            for (int i = 0; i < 540; i++) {
                out.write(block);
                out.write('\r');
            }
            out.write(0x0C);
        }
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(1);
        assertTrue(preview.out.matches("(?s).*\nsheet 1: \\d+ bit images \\(\\d+ bytes\\) left out, past the 64 MiB of images a sheet"
                + " keeps\n.*"), preview.out);
        assertTrue(preview.err.contains("zt7310: capture out.prn: the preview is incomplete"), preview.err);
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(1, document.getNumberOfPages());
            assertTrue(new PDFTextStripper().getText(document).contains("incomplete: "), "the page says so");
        }
    }

    /** Text in UTF-8 gets a hint; the same text in GBK, the printer's own, none. */
    @Test
    void textInUtf8IsNamedAsSuch() throws Exception {
        Path work = Files.createDirectories(dir.resolve("utf-8"));
        String text = "Zahlung 12,50 \u20ac, caf\u00e9, \u4e2d\u6587\u6d4b\u8bd5\r\n";
        Files.write(work.resolve("utf8.prn"), text.getBytes(StandardCharsets.UTF_8));
        Files.write(work.resolve("gbk.prn"), text.replace("\u20ac", "EUR").getBytes("GBK"));
        Tool.Run utf8 = Tool.run(work, "preview", "utf8.prn").expect(0);
        assertTrue(utf8.out.contains("capture utf8.prn: its text looks like UTF-8 (6 sequences of it in the first"), utf8.out);
        Tool.Run gbk = Tool.run(work, "preview", "gbk.prn").expect(0);
        assertFalse(gbk.out.contains("UTF-8"), gbk.out);
    }

    /** Text read right, then bytes no command explains: the stray letters among them are not drawn. */
    @Test
    void nothingIsDrawnFromWhereTheReadingLostItsWay() throws Exception {
        Path work = Files.createDirectories(dir.resolve("lost"));
        String line = "Hello, a line of text read right\r\n";
        Files.write(work.resolve("out.prn"), (line + "\u0001A".repeat(300)).getBytes(StandardCharsets.US_ASCII));
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(1);
        assertTrue(preview.err.contains("the reading lost its way at byte " + line.length() + ":"), preview.err);
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(line.trim(), new PDFTextStripper().getText(document).trim());
        }
    }
}
