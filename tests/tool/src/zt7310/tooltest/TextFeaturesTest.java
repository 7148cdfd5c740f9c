package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static zt7310.tooltest.CommandSetTest.hex;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.rendering.ImageType;
import org.apache.pdfbox.rendering.PDFRenderer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import zt7310.tool.drawing.PdfSheets;
import zt7310.tool.reading.Glyph;
import zt7310.tool.reading.ScoreLine;
import zt7310.tool.reading.Sheet;

/**
 * The newer generation's text commands as the printer carries them out: the point sizes
 * and pitches of ESC X (multipoint mode), the score lines of ESC ( - and the justification
 * of ESC a. Each case is a small job; what it must print was worked out by hand from what
 * the commands are defined to do (a point is 1/72 inch, the normal character 10.5 point at
 * 10 characters per inch; ESC X m's pitch 360/m characters per inch), in cells of 1/10
 * inch across and in heights of the normal character.
 */
class TextFeaturesTest {
    private static final double CLOSE = 1e-6;

    private static List<Sheet> print(String bytes) {
        return EscP2Test.print(hex(bytes));
    }

    private static List<Glyph> glyphs(String bytes) {
        List<Glyph> glyphs = new ArrayList<>();
        for (Sheet sheet : print(bytes)) glyphs.addAll(sheet.glyphs());
        return glyphs;
    }

    /** Each character as "character x height", to three places. */
    private static String sizes(String bytes) {
        return glyphs(bytes).stream().map(g -> String.format(Locale.ROOT, "%s %.3f %.3f", g.character, g.x, g.height))
                .collect(Collectors.joining(", "));
    }

    /** Each character as "character x y", to three places. */
    private static String places(String bytes) {
        return glyphs(bytes).stream().map(g -> String.format(Locale.ROOT, "%s %.3f %.3f", g.character, g.x, g.y))
                .collect(Collectors.joining(", "));
    }

    // --- ESC X: select font by pitch and point.

    static Stream<Arguments> pointSizes() {
        return Stream.of(
            // m 72: 360/72 = 5 characters per inch, two cells each; 42 half points: 21 point, twice 10.5.
            Arguments.of("5 cpi, 21 point", "1B 58 48 2A 00 41 42", "A 0.000 2.000, B 2.000 2.000"),
            Arguments.of("10 cpi, 24 point", "1B 58 24 30 00 41 42", "A 0.000 2.286, B 1.000 2.286"),
            // m 0 keeps the pitch in force (12 cpi of ESC M); 24 half points: 12 point.
            Arguments.of("pitch kept, 12 point", "1B 4D 1B 58 00 18 00 41 42", "A 0.000 1.143, B 0.833 1.143"),
            // n 0 keeps the size.
            Arguments.of("size kept", "1B 58 48 2A 00 1B 58 24 00 00 41 42", "A 0.000 2.000, B 1.000 2.000"),
            // m 2 to 4 choose no pitch.
            Arguments.of("m 2 chooses none", "1B 4D 1B 58 02 2A 00 41 42", "A 0.000 2.000, B 0.833 2.000"),
            // Sizes the printer has: 10 and 20 point are its 10.5 and 21; past 32 point, 32.
            Arguments.of("10 point is 10.5", "1B 58 24 14 00 41", "A 0.000 1.000"),
            Arguments.of("20 point is 21", "1B 58 24 28 00 41", "A 0.000 2.000"),
            Arguments.of("40 point is 32", "1B 58 24 50 00 41", "A 0.000 3.048"),
            // 15 cpi with 10.5 or 21 point gives the printer's 15-cpi characters, two thirds as tall; 12 point does not.
            Arguments.of("15 cpi, 10.5 point", "1B 58 18 15 00 41 42", "A 0.000 0.667, B 0.667 0.667"),
            Arguments.of("15 cpi, 12 point", "1B 58 18 18 00 41 42", "A 0.000 1.143, B 0.667 1.143"),
            // Proportional (m 1): without the fonts' width tables the preview gives each
            // character the point size's share of 1/10 inch, as wide as tall.
            Arguments.of("proportional, 21 point", "1B 58 01 2A 00 41 42", "A 0.000 2.000, B 2.000 2.000"),
            // ESC X cancels the pitch that ESC c set (2 cells): the 10 cpi in force again.
            Arguments.of("ESC c cancelled", "1B 63 48 00 1B 58 00 2A 00 41 42", "A 0.000 2.000, B 1.000 2.000"),
            // In multipoint mode double width and height, condensed, SO and ESC SP do nothing.
            Arguments.of("multipoint ignores width modes", "1B 58 24 2A 00 1B 57 01 1B 77 01 0F 0E 1B 20 0A 41 42",
                    "A 0.000 2.000, B 1.000 2.000"),
            // ESC P, ESC p, ESC ! and ESC @ end it: 10.5 point at their pitch.
            Arguments.of("ESC P ends it", "1B 58 48 2A 00 41 1B 50 42 43", "A 0.000 2.000, B 2.000 1.000, C 3.000 1.000"),
            Arguments.of("ESC p ends it", "1B 58 48 2A 00 41 1B 70 00 42 43", "A 0.000 2.000, B 2.000 1.000, C 3.000 1.000"),
            Arguments.of("ESC ! ends it", "1B 58 48 2A 00 41 1B 21 01 42 43", "A 0.000 2.000, B 2.000 1.000, C 2.833 1.000"),
            Arguments.of("ESC @ ends it", "1B 58 48 2A 00 41 1B 40 42", "A 0.000 2.000, B 2.000 1.000"),
            // Double width and height set before multipoint mode come back after it.
            Arguments.of("modes back after it", "1B 57 01 1B 58 24 2A 00 41 1B 50 42", "A 0.000 2.000, B 1.000 1.000"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("pointSizes")
    void pointSizeSetsTheHeightAndThePitchTheAdvance(String name, String bytes, String expected) {
        assertEquals(expected, sizes(bytes));
    }

    @Test
    void aLargePointSizeIsDrawnWholeAtItsSize() throws Exception {
        // "H" at 10.5 point and 10 cpi, then at 21 point and 5 cpi, each on the first row of its sheet.
        String job = "48 0C 1B 58 48 2A 00 48 0C";
        // A character grows up from its line's baseline: 21 point reaches a line above the first row, which is shown.
        assertEquals(-1, print(job).get(1).firstPaperRow());
        assertEquals(-3, print("1B 58 24 40 00 48 0C").get(0).firstPaperRow());
        for (BufferedImage[] pages : drawings(job, "large")) {
            int[] normal = ink(pages[0]);
            int[] large = ink(pages[1]);
            assertTrue(large[2] > 0, "the 21-point letter starts below the page's edge: " + large[2]);
            double taller = (double) (large[3] - large[2]) / (normal[3] - normal[2]);
            double wider = (double) (large[1] - large[0]) / (normal[1] - normal[0]);
            assertEquals(2.0, taller, 0.25, "21 point against 10.5: twice as tall");
            assertEquals(2.0, wider, 0.25, "5 cpi against 10: twice as wide");
        }
    }

    // --- ESC ( -: score lines.

    /** Each score line as "where style x width". */
    private static String scores(String bytes) {
        return print(bytes).stream().flatMap(s -> s.scores().stream()).map(s -> String.format(Locale.ROOT, "%s %s%s %.3f %.3f",
                new String[] {"under", "through", "over"}[s.position], s.isDouble() ? "double" : "single",
                s.broken() ? " broken" : "", s.x, s.width)).collect(Collectors.joining(", "));
    }

    static Stream<Arguments> scoreLines() {
        String under = "1B 28 2D 03 00 01 01 ";
        String through = "1B 28 2D 03 00 01 02 ";
        String over = "1B 28 2D 03 00 01 03 ";
        return Stream.of(
            // A space printed is scored, so the line runs on under it; d2 0 cancels.
            Arguments.of("single continuous", under + "01 41 20 42 " + under + "00 43", "under single 0.000 3.000"),
            Arguments.of("double continuous", through + "02 41 42", "through double 0.000 2.000"),
            Arguments.of("single broken", over + "05 41", "over single broken 0.000 1.000"),
            Arguments.of("double broken", under + "06 41", "under double broken 0.000 1.000"),
            // Single and double cannot be combined: d2 3 is taken as double.
            Arguments.of("both bits", under + "03 41", "under double 0.000 1.000"),
            // What a tab skips is not scored.
            Arguments.of("tab skipped", "1B 2D 01 41 09 42", "under single 0.000 1.000, under single 8.000 1.000"),
            // The three positions are set apart; cancelling one leaves the others.
            Arguments.of("two at once", under + "01 " + over + "02 41 " + under + "00 42",
                    "under single 0.000 1.000, over double 0.000 2.000"),
            // ESC - is a single continuous underline, on or off.
            Arguments.of("ESC - after ESC ( -", under + "02 41 1B 2D 01 42 1B 2D 00 43", "under double 0.000 1.000, under single 1.000 1.000"),
            Arguments.of("ESC ! underline", "1B 21 80 41 20 20", "under single 0.000 3.000"),
            Arguments.of("double width", "1B 57 01 1B 2D 01 41", "under single 0.000 2.000"),
            Arguments.of("ESC @ ends them", through + "01 41 1B 40 42", "through single 0.000 1.000"),
            // m must be 1; d1 past 3 is no position.
            Arguments.of("m not 1", "1B 28 2D 03 00 00 01 01 41", ""),
            Arguments.of("no position", "1B 28 2D 03 00 01 04 01 41", ""),
            // Block graphics are not scored, so that boxes join as drawn.
            Arguments.of("box drawing", "1C 2E 1B 2D 01 41 C4 C4 42", "under single 0.000 1.000, under single 3.000 1.000"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("scoreLines")
    void scoreLinesRunUnderThroughAndOverTheCharacters(String name, String bytes, String expected) {
        assertEquals(expected, scores(bytes));
    }

    @Test
    void scoreLinesAreDrawnWhereTheyBelong() throws Exception {
        // Six sheets of "HHHHHH": plain, underlined, struck through, overscored, double underlined, broken underline.
        String text = " 48 48 48 48 48 48 0C";
        String job = text.substring(1) + " 1B 2D 01" + text + " 1B 40 1B 28 2D 03 00 01 02 01" + text
                + " 1B 40 1B 28 2D 03 00 01 03 01" + text + " 1B 40 1B 28 2D 03 00 01 01 02" + text
                + " 1B 40 1B 28 2D 03 00 01 01 05" + text;
        for (BufferedImage[] pages : drawings(job, "scores")) {
            int[] letters = ink(pages[0]);
            assertEquals(List.of(), rules(pages[0], letters), "plain letters have no rule across");
            List<Integer> under = rules(pages[1], letters);
            List<Integer> through = rules(pages[2], letters);
            List<Integer> over = rules(pages[3], letters);
            assertTrue(!under.isEmpty() && under.get(0) >= letters[3] - 1, "underline " + under + " below letters " + rows(letters));
            assertTrue(!through.isEmpty() && through.get(0) > letters[2] && through.get(through.size() - 1) < letters[3],
                    "strike-through " + through + " across letters " + rows(letters));
            assertTrue(!over.isEmpty() && over.get(over.size() - 1) <= letters[2],
                    "overscore " + over + " above letters " + rows(letters));
            assertEquals(2, groups(rules(pages[4], letters)), "a double underline is two lines: " + rules(pages[4], letters));
            // A broken line: no row of it is ink all along, yet most of the way it is.
            int[] plainUnder = ink(pages[1]);
            assertEquals(List.of(), rules(pages[5], letters), "a broken underline has gaps");
            double inked = inkAlong(pages[5], under.get(0), letters);
            assertTrue(inked > 0.5 && inked < 0.9, "a broken underline is dashed: " + inked + " of the way inked");
            assertTrue(plainUnder[3] > letters[3], "the underline below the letters' ink");
        }
    }

    // --- ESC a: justification.

    static Stream<Arguments> justifiedLines() {
        return Stream.of(
            // ESC Q 20: the right margin after column 20. Centred, 4 cells in 20: 8 either side.
            Arguments.of("centred", "1B 51 14 1B 61 01 41 42 43 44 0D 0A", "A 8.000 0.000, B 9.000 0.000, C 10.000 0.000, D 11.000 0.000"),
            Arguments.of("flush right", "1B 51 14 1B 61 02 41 42 43 44 0D 0A", "A 16.000 0.000, B 17.000 0.000, C 18.000 0.000, D 19.000 0.000"),
            Arguments.of("the digit '1'", "1B 51 14 1B 61 31 41 42 0D 0A", "A 9.000 0.000, B 10.000 0.000"),
            // Between margins 5 and 20: 2 cells in 15 leave 13, half of it before.
            Arguments.of("within the margins", "1B 6C 05 1B 51 14 1B 61 01 41 42 0D 0A", "A 11.500 0.000, B 12.500 0.000"),
            // With no right margin set, within the narrow carriage's 80 columns.
            Arguments.of("carriage width", "1B 61 01 41 42 0D 0A", "A 39.000 0.000, B 40.000 0.000"),
            Arguments.of("double width, flush right", "1B 51 14 1B 61 02 1B 57 01 41 42 0D 0A", "A 16.000 0.000, B 18.000 0.000"),
            // Spaces after the last character are not counted.
            Arguments.of("trailing spaces", "1B 51 14 1B 61 02 41 20 20 0D 0A", "A 19.000 0.000"),
            // The line takes the justification in force at its first character; ESC @ returns to flush left.
            Arguments.of("from the next line", "1B 51 14 41 1B 61 01 42 0D 0A 43 0D 0A 1B 40 44",
                    "A 0.000 0.000, B 1.000 0.000, C 9.500 1.000, D 0.000 2.000"),
            // Full: the line that filled (10 columns: "AB CD EFG " then H does not fit) is spread to the
            // margin by its two inner spaces, half a cell each; the paragraph's last line stays flush left.
            Arguments.of("full", "1B 51 0A 1B 61 03 41 42 20 43 44 20 45 46 47 20 48 49 0D 0A",
                    "A 0.000 0.000, B 1.000 0.000, C 3.500 0.000, D 4.500 0.000, E 7.000 0.000, F 8.000 0.000, G 9.000 0.000,"
                    + " H 0.000 1.000, I 1.000 1.000"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("justifiedLines")
    void justificationPlacesTheLineWithinTheMargins(String name, String bytes, String expected) {
        assertEquals(expected, places(bytes));
    }

    @Test
    void aFullyJustifiedLinesScoreRunsAcrossItsWidenedSpaces() {
        // As the "full" case, underlined: one line from the first character to the margin.
        assertEquals("under single 0.000 10.000, under single 0.000 2.000",
                scores("1B 51 0A 1B 61 03 1B 2D 01 41 42 20 43 44 20 45 46 47 20 48 49 0D 0A"));
    }

    // --- Drawing, read back.

    @TempDir static Path dir;

    /**
     * A job's sheets drawn both ways: the PDF's pages (drawn here, rendered at 144 dpi) and
     * the pictures of the PNG preview, which the tool draws in a JVM of its own (the JDK's
     * font scaler is not clean under this JVM's JNI checks).
     */
    private static List<BufferedImage[]> drawings(String bytes, String name) throws Exception {
        List<Sheet> sheets = print(bytes);
        Path work = Files.createDirectories(dir.resolve(name));
        Files.write(work.resolve("out.prn"), hex(bytes));
        Tool.run(work, "preview", "out.prn", "--preview", "out.png").expect(0);
        BufferedImage[] pictures = new BufferedImage[sheets.size()];
        for (int i = 0; i < pictures.length; i++) pictures[i] = ImageIO.read(work.resolve("out-" + (i + 1) + ".png").toFile());
        return List.of(pdfPages(sheets), pictures);
    }

    /** The sheets as the PDF's pages, rendered at 144 dpi. */
    private static BufferedImage[] pdfPages(List<Sheet> sheets) throws Exception {
        ByteArrayOutputStream pdf = new ByteArrayOutputStream();
        PdfSheets drawn = new PdfSheets(pdf);
        sheets.forEach(drawn::sheet);
        drawn.finish();
        try (PDDocument document = PDDocument.load(pdf.toByteArray())) {
            BufferedImage[] pages = new BufferedImage[sheets.size()];
            PDFRenderer renderer = new PDFRenderer(document);
            for (int i = 0; i < pages.length; i++) pages[i] = renderer.renderImageWithDPI(i, 144, ImageType.GRAY);
            return pages;
        }
    }

    private static boolean dark(BufferedImage image, int x, int y) {
        int rgb = image.getRGB(x, y);
        return ((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3 < 128;
    }

    /** The box of a page's ink: left, right (past the last), top, bottom (past the last). */
    private static int[] ink(BufferedImage image) {
        int left = image.getWidth();
        int right = 0;
        int top = image.getHeight();
        int bottom = 0;
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                if (!dark(image, x, y)) continue;
                left = Math.min(left, x);
                right = Math.max(right, x + 1);
                top = Math.min(top, y);
                bottom = Math.max(bottom, y + 1);
            }
        }
        return new int[] {left, right, top, bottom};
    }

    /** The rows in which ink runs unbroken across 90% of the letters' width: rules, not letters. */
    private static List<Integer> rules(BufferedImage image, int[] letters) {
        List<Integer> rows = new ArrayList<>();
        int span = letters[1] - letters[0];
        for (int y = 0; y < image.getHeight(); y++) {
            int run = 0;
            int longest = 0;
            for (int x = letters[0]; x < letters[1]; x++) {
                run = dark(image, x, y) ? run + 1 : 0;
                longest = Math.max(longest, run);
            }
            if (longest >= 0.9 * span) rows.add(y);
        }
        return rows;
    }

    /** The share of the letters' width inked along a row, or the row below or above it (whichever most). */
    private static double inkAlong(BufferedImage image, int row, int[] letters) {
        double most = 0;
        for (int y = row - 2; y <= row + 2; y++) {
            int inked = 0;
            for (int x = letters[0]; x < letters[1]; x++) {
                if (dark(image, x, y)) inked++;
            }
            most = Math.max(most, (double) inked / (letters[1] - letters[0]));
        }
        return most;
    }

    /** How many runs of consecutive rows there are. */
    private static int groups(List<Integer> rows) {
        int groups = 0;
        for (int i = 0; i < rows.size(); i++) {
            if (i == 0 || rows.get(i) != rows.get(i - 1) + 1) groups++;
        }
        return groups;
    }

    private static String rows(int[] box) {
        return box[2] + " to " + box[3];
    }
}
