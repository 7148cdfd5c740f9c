package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Text jobs of the standard command set, as other programs write them, through `preview`
 * as a user runs it: each command family puts its text where a printer would, the text
 * extracts from the PDF as it was meant (in the code page the job or --charset names), and
 * commands the printer does not know leave no trace on the page but a line that names them.
 */
class TextJobsTest {
    private static final byte ESC = 0x1B;
    private static final byte FS = 0x1C;

    @TempDir Path dir;

    /** A job's bytes: strings in a charset, and bytes. */
    private static final class Job {
        private final ByteArrayOutputStream bytes = new ByteArrayOutputStream();

        Job text(String text, Charset charset) {
            bytes.writeBytes(text.getBytes(charset));
            return this;
        }

        Job ascii(String text) {
            return text(text, StandardCharsets.US_ASCII);
        }

        Job bytes(int... values) {
            for (int value : values) bytes.write(value);
            return this;
        }

        Path save(Path file) throws Exception {
            Files.write(file, bytes.toByteArray());
            return file;
        }
    }

    private Tool.Run preview(Path job, String... options) throws Exception {
        List<String> args = new ArrayList<>(List.of("preview", "--config", Tool.DATA.resolve("printer.ini").toString()));
        args.addAll(List.of(options));
        args.addAll(List.of(job.getFileName().toString(), "--preview", "out.pdf"));
        return Tool.run(dir, args.toArray(new String[0])).expect(0);
    }

    @Test
    void eachFamilyPutsItsTextWhereThePrinterWould() throws Exception {
        Job job = new Job().bytes(ESC, '@')
                .ascii("Normal").bytes(0x0D, 0x0A)                                  // row 2
                .bytes(ESC, '$', 120, 0).ascii("Inch2").bytes(0x0D, 0x0A)          // 2 inches in: column 21
                .bytes(ESC, 'M').ascii("Twelve").bytes(ESC, 'P', 0x0D, 0x0A)       // 12 cpi
                .bytes(0x0F).ascii("Condensed").bytes(0x12, 0x0D, 0x0A)            // 17 cpi
                .bytes(ESC, 'W', 1).ascii("Wide").bytes(ESC, 'W', 0, 0x0D, 0x0A)  // double width
                .bytes(ESC, 'E').ascii("Bold").bytes(ESC, 'F', 0x09).ascii("Tab").bytes(0x0D, 0x0A)
                .bytes(ESC, '3', 60, 0x0A).ascii("Third").bytes(ESC, '2')          // 60/180 inch: two lines down
                .bytes(ESC, 'J', 60).ascii("Fed").bytes(0x0D, 0x0A)                // ESC J: no carriage return
                .bytes(0x0C).ascii("Second sheet");
        Tool.Run run = preview(job.save(dir.resolve("families.prn")));
        assertTrue(run.out.contains("preview out.pdf: 2 sheets of 66 lines"), run.out);
        PdfText pdf = PdfText.read(dir.resolve("out.pdf"));
        assertEquals("Normal", pdf.at(1, 1, 1));
        assertEquals("Inch2", pdf.at(1, 2, 21));
        assertEquals("Twelve", pdf.at(1, 3, 1));
        assertEquals("Condensed", pdf.at(1, 4, 1));
        assertEquals("Wide", pdf.at(1, 5, 1));
        assertEquals("BoldTab", pdf.at(1, 6, 1));
        assertEquals("Tab", pdf.at(1, 6, 9));
        assertEquals("Third", pdf.at(1, 9, 1));
        assertEquals("Fed", pdf.at(1, 11, 6));
        assertEquals("Secondsheet", pdf.at(2, 1, 1));
        // From one character to the next: 1/12 inch at 12 per inch, 1/17 condensed, 1/5 double width.
        assertEquals(PdfText.COLUMN * 10 / 12, advance(pdf, 3), 0.2);
        assertEquals(10 / 17.14 * PdfText.COLUMN, advance(pdf, 4), 0.2);
        assertEquals(2 * PdfText.COLUMN, advance(pdf, 5), 0.2);
    }

    /** From the first character of a row of sheet 1 to its second, in points. */
    private static double advance(PdfText pdf, int row) {
        List<PdfText.Placed> line = new ArrayList<>();
        for (PdfText.Placed c : pdf.characters) if (c.page == 1 && c.row == row) line.add(c);
        return line.get(1).x - line.get(0).x;
    }

    @Test
    void aCodePageJobExtractsAsItsText() throws Exception {
        Charset cp850 = Charset.forName("IBM850");
        Charset cp852 = Charset.forName("IBM852");
        // Chosen by the job: out of Chinese mode, code page 850 assigned to table 1 and selected.
        Job chosen = new Job().bytes(ESC, '@', FS, '.', ESC, '(', 't', 3, 0, 1, 3, 0, ESC, 't', 1)
                .text("Rechnung für Ihren Einkauf: Grüße", cp850).bytes(0x0D, 0x0A);
        preview(chosen.save(dir.resolve("chosen.prn")));
        assertTrue(PdfText.read(dir.resolve("out.pdf")).text.contains("Rechnung für Ihren Einkauf: Grüße"));

        // Not chosen by the job: --charset says.
        Job czech = new Job().bytes(ESC, '@').text("Příliš žluťoučký kůň", cp852).bytes(0x0D, 0x0A);
        Path file = czech.save(dir.resolve("czech.prn"));
        preview(file, "--charset", "cp852");
        assertTrue(PdfText.read(dir.resolve("out.pdf")).text.contains("Příliš žluťoučký kůň"));

        // ESC R: national characters in place of ASCII ones.
        Job german = new Job().bytes(ESC, 'R', 2).ascii("[Gr}~e]").bytes(0x0D, 0x0A);
        preview(german.save(dir.resolve("german.prn")), "--charset", "cp437");
        assertTrue(PdfText.read(dir.resolve("out.pdf")).text.contains("ÄGrüßeÜ"));
    }

    @Test
    void chineseAndSingleByteTextMix() throws Exception {
        Charset gbk = Charset.forName("GBK");
        Job job = new Job().text("账户余额", gbk).bytes(FS, '.').text(" für ", Charset.forName("IBM850")).bytes(FS, '&')
                .text("人民币", gbk).bytes(0x0D, 0x0A);
        preview(job.save(dir.resolve("mixed.prn")));
        PdfText pdf = PdfText.read(dir.resolve("out.pdf"));
        // Four Chinese characters take eight columns; " für " five.
        assertEquals("账户余额für人民币", pdf.at(1, 1, 1));
        assertEquals("für人民币", pdf.at(1, 1, 10));
        assertEquals("人民币", pdf.at(1, 1, 14));
    }

    @Test
    void unknownCommandsAreNamedNotDrawn() throws Exception {
        Job job = new Job().ascii("A").bytes(ESC, 'y', ESC, 'y').ascii("B").bytes(ESC, '(', 'z', 3, 0, 'x', 'y', 'z')
                .ascii("C").bytes(FS, 'q', 0x01).ascii("D").bytes(0x0D, 0x0A);
        Tool.Run run = preview(job.save(dir.resolve("bad.prn")));
        PdfText pdf = PdfText.read(dir.resolve("out.pdf"));
        assertEquals("ABCD", pdf.at(1, 1, 1));
        assertFalse(pdf.text.contains("x") || pdf.text.contains("y") || pdf.text.contains("q"), pdf.text);
        assertTrue(run.out.contains("4 commands not known, skipped: ESC y ×2, ESC ( z, 3 bytes, FS q\n"), run.out);
        // A stray control byte is no command of any kind: told with the bytes the section does not explain.
        assertTrue(run.out.endsWith("1 byte the section does not explain: at byte 17 01\n"), run.out);
    }
}
