package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The sample job through the real library, with no printer, previewed as a PDF and as pictures. */
class SampleJobTest {
    @TempDir static Path user;
    static Tool.Run run;
    static PdfText pdf;

    @BeforeAll
    static void runTheSampleJob() throws IOException, InterruptedException {
        Tool.userDir(user, Tool.SOURCE.resolve("examples/booklet.job"), Tool.DATA.resolve("printer.ini"));
        run = Tool.run(user, "run", "booklet.job", "--config", "printer.ini", "--preview", "booklet.pdf", "--grid", "all")
                .expect(0);
        pdf = PdfText.read(user.resolve("booklet.pdf"));
    }

    /**
     * Every driver call, every write with its meaning, each result, the text grid. After a
     * deliberate change, rebuild it with the command above and read the difference.
     */
    @Test
    void transcriptIsTheGoldenOne() throws IOException {
        assertEquals(Files.readString(Tool.DATA.resolve("booklet.transcript"), StandardCharsets.UTF_8), run.out);
    }

    /**
     * Rows and columns are numbered as the job's ABSROW and ABSCOL count them; row 28 is row 4
     * of sheet 2. The grid shows the text, and the PDF holds it there as text a reader
     * extracts (without the spaces, which are no characters on paper).
     */
    @ParameterizedTest(name = "sheet {0} row {1} column {2}: {3}")
    @CsvSource({
        "1, 3, 25, 活",       // the heading, double width: each character takes four columns
        "1, 3, 29, 期",
        "1, 3, 66, 第 1 页",  // printed after a reverse feed from row 11
        "1, 5, 5, 户名：示例客户",
        "1, 5, 41, 账号：6222 0210 0123 4567",
        "1, 9, 48, ￥5,000.00",  // '$' became the section's currency symbol
        "1, 10, 35, ￥318.40",
        "1, 11, 62, ￥13,281.60",
        "1, 14, 5, 注：",      // compressed print still takes whole cells in the grid
        "2, 3, 5, 续页",       // after the eject
        "2, 5, 48, ￥12.35",
    })
    void textStandsWhereTheJobPutIt(int sheet, int row, int column, String text) {
        String inGrid = Grid.at(run.out, sheet, row, column);
        assertTrue(inGrid != null && inGrid.startsWith(text), () -> "grid: \"" + inGrid + "\"\n" + run.out);
        String inPdf = pdf.at(sheet, row, column);
        assertTrue(inPdf.startsWith(text.replace(" ", "")), () -> "PDF: \"" + inPdf + "\"\n" + pdf.text);
    }

    /** A page per sheet, each the 66-line form at 6 lines per inch and 80 columns at 10 per inch. */
    @Test
    void pdfHasAPageOfTheFormPerSheet() {
        assertEquals(2, pdf.pages);
        for (float[] box : pdf.mediaBoxes) assertArrayEquals(new float[] {8.5f * 72, 11f * 72}, box, 0.01f);
        assertTrue(run.out.contains("preview booklet.pdf: 2 sheets of 66 lines, a PDF page each\n"), run.out);
    }

    /** The text can be searched and copied: the heading comes out whole, in a subset of the font that travels with the file. */
    @Test
    void pdfTextIsSearchableInAnEmbeddedSubset() {
        assertTrue(pdf.text.contains("活期储蓄存折"), pdf.text);
        assertTrue(pdf.text.contains("￥13,293.95"), pdf.text);
        assertEquals(1, pdf.fonts.size(), pdf.fonts.toString());
        assertTrue(pdf.fonts.get(0).matches("[A-Z]{6}\\+\\S+ embedded"), pdf.fonts.toString());
    }

    /** Double width and height and compression change the characters' size on the page. */
    @Test
    void printModesScaleTheCharacters() {
        PdfText.Placed normal = pdf.first(1, 5, 5);      // 户
        PdfText.Placed heading = pdf.first(1, 3, 25);    // 活, double width and height
        PdfText.Placed compressed = pdf.first(1, 14, 5); // 注
        assertEquals(2 * normal.width, heading.width, 0.01f);
        assertEquals(2 * normal.height, heading.height, 0.01f);
        assertEquals(0.6f * normal.width, compressed.width, 0.01f);
        assertEquals(normal.height, compressed.height, 0.01f);
    }

    /** As pictures: a PNG file per sheet, named after the file given, each inked; the grid shows the first sheet only. */
    @Test
    void picturesArePngFilesPerSheet() throws IOException, InterruptedException {
        Tool.Run pictures = Tool.run(user, "run", "booklet.job", "--quiet", "--config", "printer.ini", "--preview", "pages.png")
                .expect(0);
        assertTrue(pictures.out.contains("preview pages-1.png to pages-2.png: 2 sheets of 66 lines, a picture each\n"),
                pictures.out);
        assertFalse(Files.exists(user.resolve("pages.png")));
        assertFalse(Files.exists(user.resolve("pages-3.png")));
        for (String name : List.of("pages-1.png", "pages-2.png")) {
            BufferedImage image = ImageIO.read(user.resolve(name).toFile());
            int ink = 0;
            for (int y = 0; y < image.getHeight(); y++) {
                for (int x = 0; x < image.getWidth(); x++) {
                    int rgb = image.getRGB(x, y);
                    if (((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3 < 100) ink++;
                }
            }
            // Guides and labels are light; only printed characters are this dark.
            assertTrue(ink > 300, "dark pixels in " + name + ": " + ink);
            assertTrue(image.getHeight() > image.getWidth(), name + " is the upright 66-line form");
        }
        assertTrue(pictures.out.contains("sheet 1 of 2\n"), pictures.out);
        assertFalse(pictures.out.contains("sheet 2 of 2\n"), pictures.out);
        assertTrue(pictures.out.contains("(1 more sheet not shown as text; --grid N or --grid all shows them)\n"), pictures.out);
    }
}
