package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static zt7310.tooltest.CommandSetTest.hex;

import java.util.ArrayList;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import zt7310.tool.drawing.DotRaster;
import zt7310.tool.reading.DotBand;
import zt7310.tool.reading.Glyph;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetPrinter;
import zt7310.tool.reading.StreamReader;
import zt7310.tool.reading.Token;

/**
 * The newer generation's commands as the printer carries them out: colour, reassigned
 * bit-image densities, the page format, the code pages of ESC ( t, remote mode and raster
 * rows in graphics mode; and how a job that chooses no table reads its high bytes. Each
 * case is a small job, read as a stream is (as the preview reads a capture).
 */
class EscP2Test {
    private static final double CLOSE = 1e-6;

    /** The sheets a job prints on a 66-line form, read as one stream. */
    static List<Sheet> print(byte[] bytes) {
        List<Sheet> sheets = new ArrayList<>();
        SheetPrinter printer = new SheetPrinter(66, sheets::add);
        StreamReader stream = new StreamReader(PrinterReader.standard(null), (b, token, at) -> printer.print(token));
        stream.take(bytes, 0, bytes.length);
        stream.end();
        printer.finish();
        return sheets;
    }

    static String text(byte[] bytes) {
        return print(bytes).stream().flatMap(s -> s.glyphs().stream()).map(g -> g.character).collect(Collectors.joining());
    }

    /** Jobs that choose a table, or none, and the characters they print. */
    static Stream<Arguments> texts() {
        return Stream.of(
            // ESC ( t assigns PC852 to table 1, ESC t 1 selects it.
            Arguments.of("PC852", "1B 40 1B 28 74 03 00 01 0A 00 1B 74 01 FD E7 A7 9C 9F 85 E5 D8 0D 0A 0C", "řšžťčůňě"),
            Arguments.of("PC866", "1B 40 1B 28 74 03 00 01 0E 00 1B 74 01 8F E0 A8 A2 A5 E2 0D 0A 0C", "Привет"),
            Arguments.of("PC850", "1B 40 1B 28 74 03 00 01 03 00 1B 74 01 D0 9D 0D 0A", "ðØ"),
            Arguments.of("ISO 8859-2", "1B 40 1B 28 74 03 00 01 1D 02 1B 74 01 B3 F3 64 BC 0D 0A", "łódź"),
            // A table the printer does not know leaves table 1 as it was: PC437.
            Arguments.of("unknown table", "1B 40 1B 28 74 03 00 01 63 00 1B 74 01 82 0D 0A", "é"),
            // A job that says nothing of its text: PC437 when its high bytes are not GBK text...
            Arguments.of("PC437 accents and a box", "1B 40 82 8A 85 20 DA C4 C4 BF 0D 0A B3 20 20 B3 0D 0A 0C", "éèà┌──┐││"),
            // ... and GBK when they are; a job that turns Chinese mode on is read so whatever it holds.
            Arguments.of("GBK text", "1B 40 C4 E3 BA C3 0D 0A 0C", "你好"),
            Arguments.of("Chinese mode on", "1B 40 1C 26 82 41 C4 E3 0D 0A", "侫你"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("texts")
    void textReadsInTheTableTheJobChooses(String name, String bytes, String expected) {
        assertEquals(expected, text(hex(bytes)));
    }

    @Test
    void colourMarksTextAndBitImages() {
        // ESC r 4: yellow; ESC ( r 00 02: cyan for what follows; ESC @ back to black.
        Sheet sheet = print(hex("1B 40 1B 72 04 59 1B 4B 02 00 FF FF 1B 28 72 02 00 00 02 43 1B 40 4B")).get(0);
        List<Glyph> glyphs = sheet.glyphs();
        assertTrue(yellow(glyphs.get(0).colour), Integer.toHexString(glyphs.get(0).colour));
        assertTrue(yellow(sheet.bands().get(0).colour), Integer.toHexString(sheet.bands().get(0).colour));
        int cyan = glyphs.get(1).colour;
        assertTrue((cyan >> 16 & 0xFF) < 60 && (cyan & 0xFF) > 180, Integer.toHexString(cyan));
        assertEquals(0, glyphs.get(2).colour);
        // Each ink is a picture of its own.
        assertEquals(1, DotRaster.layers(sheet.bands()).size());
    }

    private static boolean yellow(int rgb) {
        return (rgb >> 16 & 0xFF) > 200 && (rgb >> 8 & 0xFF) > 180 && (rgb & 0xFF) < 60;
    }

    @Test
    void reassignedBitImagesTakeTheirNewDensity() {
        // ESC ? K 3: ESC K prints at 240 dpi, so 480 columns are 2 inches; ESC @ gives it back its 60 dpi.
        String columns = " 1B 4B E0 01 FF x480";
        Sheet sheet = print(hex("1B 40 1B 3F 4B 03" + columns + " 0D 0A 1B 40" + columns)).get(0);
        DotBand reassigned = sheet.bands().get(0);
        assertEquals(20, reassigned.right() - reassigned.x, CLOSE);
        DotBand reset = sheet.bands().get(1);
        assertEquals(80, reset.right() - reset.x, CLOSE);
    }

    @Test
    void thePageFormatSetsTheTopMargin() {
        // Units of 1/360 inch, a top margin of 360 (an inch): printing starts an inch down, on
        // this sheet and the next, and ESC ( V counts from there.
        List<Sheet> sheets = print(hex("1B 40 1B 28 55 01 00 0A 1B 28 63 04 00 68 01 00 0F 54 4F 50 0C 41"
                + " 1B 28 56 02 00 68 01 42"));
        assertEquals(2, sheets.size());
        assertEquals(6.0, sheets.get(0).glyphs().get(0).y, CLOSE);
        assertEquals(6.0, sheets.get(1).glyphs().get(0).y, CLOSE);
        assertEquals(12.0, sheets.get(1).glyphs().get(1).y, CLOSE);
    }

    @Test
    void remoteModeIsSkippedAndRasterRowsAreDrawn() {
        // The data of a page-wide inkjet job: remote mode, graphics mode, then ESC i with 48
        // rows of 180 bytes, two bits a dot, every byte high (text, were it read as such).
        byte[] job = hex("1B 40 1B 28 52 08 00 00 52 45 4D 4F 54 45 31 50 4D 02 00 00 00 1B 00 00 00"
                + " 1B 28 47 01 00 01 1B 69 00 00 02 B4 00 30 00 C0 x8640 0C");
        List<Sheet> sheets = print(job);
        assertEquals(1, sheets.size());
        Sheet sheet = sheets.get(0);
        assertEquals(0, sheet.size(), "no characters");
        DotBand band = sheet.bands().get(0);
        // 180 bytes of four two-bit dots: 720 dots at 1/180 inch until ESC ( D says otherwise.
        assertEquals(720, band.columns);
        assertEquals(48, band.dots);
        DotRaster dots = DotRaster.layers(sheet.bands()).get(0).draw();
        assertTrue(dots.dot(0, 0));

        // Run-length coded rows in light cyan, 1/720 inch apart, dots 1/1440 inch wide (ESC ( D).
        Sheet coded = print(hex("1B 40 1B 28 47 01 00 01 1B 28 44 04 00 40 38 14 0A 1B 69 12 01 01 02 00 02 00"
                + " 01 F0 00 01 0F F0")).get(0);
        DotBand rows = coded.bands().get(0);
        assertEquals(1440, rows.dpi, CLOSE);
        assertEquals(1080.0 / 720, rows.pitch, CLOSE);
        assertEquals(16, rows.columns);
        for (int x = 0; x < 16; x++) {
            assertEquals(x < 4, rows.size(rows.decoded(), x, 0) > 0, "row 0 dot " + x);
            assertEquals(x >= 4 && x < 12, rows.size(rows.decoded(), x, 1) > 0, "row 1 dot " + x);
        }
        assertTrue((rows.colour & 0xFF) > 200 && (rows.colour >> 16 & 0xFF) > 100, Integer.toHexString(rows.colour));
    }

    /** Graphics mode, units of 1/720 inch, raster rows 1/180 inch apart and dots 1/360 inch wide. */
    private static final String INKJET = "1B 40 1B 28 47 01 00 01 1B 28 55 05 00 04 04 04 40 0B 1B 28 44 04 00 40 38 50 28 ";
    /** A block of 20 rows of 80 dots in an ink (the ink's nozzle group is 20 rows high), then a carriage return. */
    private static String block(int ink) {
        return String.format("1B 69 %02X 00 01 0A 00 14 00 FF x200 0D ", ink);
    }
    /** Down 20 rows of 1/180 inch: one nozzle group. */
    private static final String DOWN_A_GROUP = "1B 28 76 04 00 50 00 00 00 ";

    /** The y of the bands of each ink (ESC i's colour byte as the colour's name), in 1/1080 inch. */
    private static List<Long> tops(String job) {
        return print(hex(job + "0C")).get(0).bands().stream().map(b -> b.y).collect(Collectors.toList());
    }

    @Test
    void inksOfAHeadWithStackedNozzleGroupsAreDrawnWhereTheyPrint() {
        // Black and cyan print a block at once; the magenta nozzles sit a group higher on the
        // head, so the driver sends magenta's rows of the same block one group further down.
        assertEquals(List.of(0L, 0L, 0L), tops(INKJET + block(0) + block(2) + DOWN_A_GROUP + block(1)));
        // Inks side by side on the head come in the same pass and stay there.
        assertEquals(List.of(0L, 0L, 0L), tops(INKJET + block(0) + block(2) + block(1)));
        // An ink that prints nowhere near the others shows nothing of the head: where it came.
        assertEquals(List.of(0L, 0L, 720L),
                tops(INKJET + block(0) + block(2) + DOWN_A_GROUP + DOWN_A_GROUP + DOWN_A_GROUP + DOWN_A_GROUP + DOWN_A_GROUP
                        + DOWN_A_GROUP + block(4)));
    }

    @Test
    void outOfGraphicsModeEscIIsImmediatePrint() {
        List<Token> tokens = PrinterReader.standard(null).read(hex("1B 69 01 41"));
        assertEquals(List.of("immediate print on", "text \"A\""), tokens.stream().map(Token::meaning).collect(Collectors.toList()));
    }
}
