package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static zt7310.tooltest.CommandSetTest.hex;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import zt7310.tool.reading.DotBand;
import zt7310.tool.drawing.DotRaster;
import zt7310.tool.reading.Glyph;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetPrinter;
import zt7310.tool.reading.Token;

/**
 * What the standard commands do to the page: where the head puts each character (in cells
 * of 1/10 inch across and lines of 1/6 inch down), in which modes, on which sheet, and
 * where a bit image's dots fall.
 */
class CommandEffectsTest {
    private static final double CLOSE = 1e-6;

    /** The sheets a job prints on a 66-line form (9-pin feeds when asked). */
    static List<Sheet> print(String bytes, boolean ninePin) {
        List<Sheet> sheets = new ArrayList<>();
        SheetPrinter printer = new SheetPrinter(66, sheets::add, ninePin);
        for (Token token : PrinterReader.standard(null).read(hex(bytes))) printer.print(token);
        printer.finish();
        return sheets;
    }

    static List<Glyph> glyphs(String bytes) {
        List<Glyph> glyphs = new ArrayList<>();
        for (Sheet sheet : print(bytes, false)) glyphs.addAll(sheet.glyphs());
        return glyphs;
    }

    /** Each glyph as "character x y" with x and y to three places. */
    static String places(String bytes) {
        return glyphs(bytes).stream().map(g -> String.format("%s %.3f %.3f", g.character, g.x, g.y))
                .collect(Collectors.joining(", "));
    }

    static Stream<Arguments> placements() {
        return Stream.of(
            // Pitch and width across.
            Arguments.of("41 42 43", "A 0.000 0.000, B 1.000 0.000, C 2.000 0.000"),
            Arguments.of("1B 4D 41 42 43", "A 0.000 0.000, B 0.833 0.000, C 1.667 0.000"),
            Arguments.of("1B 67 41 42", "A 0.000 0.000, B 0.667 0.000"),
            Arguments.of("0F 41 42", "A 0.000 0.000, B 0.583 0.000"),
            Arguments.of("1B 4D 0F 41 42 12 43", "A 0.000 0.000, B 0.500 0.000, C 1.000 0.000"),
            Arguments.of("1B 57 01 41 42 1B 57 00 43", "A 0.000 0.000, B 2.000 0.000, C 4.000 0.000"),
            Arguments.of("0E 41 42 0A 43", "A 0.000 0.000, B 2.000 0.000, C 0.000 1.000"),
            Arguments.of("1B 21 21 41 42", "A 0.000 0.000, B 1.667 0.000"),
            Arguments.of("1B 20 12 41 42", "A 0.000 0.000, B 2.000 0.000"),
            Arguments.of("1B 63 48 00 41 42", "A 0.000 0.000, B 2.000 0.000"),
            // Line spacing and feeds down.
            Arguments.of("41 0A 42", "A 0.000 0.000, B 0.000 1.000"),
            Arguments.of("1B 33 24 41 0A 42", "A 0.000 0.000, B 0.000 1.200"),
            Arguments.of("1B 30 0A 41 1B 41 0C 0A 42", "A 0.000 0.750, B 0.000 1.950"),
            Arguments.of("1B 2B 5A 0A 41", "A 0.000 1.500"),
            Arguments.of("41 1B 4A 5A 42", "A 0.000 0.000, B 1.000 3.000"),
            Arguments.of("1B 4A B4 1B 6A 5A 41", "A 0.000 3.000"),
            Arguments.of("1B 28 56 02 00 B4 00 41", "A 0.000 6.000"),
            Arguments.of("1B 28 55 01 00 0A 1B 28 56 02 00 68 01 41 1B 28 76 02 00 B4 00 42", "A 0.000 6.000, B 1.000 9.000"),
            // Positions across.
            Arguments.of("1B 24 3C 00 41", "A 10.000 0.000"),
            Arguments.of("41 1B 5C 5A 00 42", "A 0.000 0.000, B 6.000 0.000"),
            Arguments.of("1B 78 00 41 1B 5C 3C 00 42", "A 0.000 0.000, B 6.000 0.000"),
            Arguments.of("41 1B 5C F6 FF 42", "A 0.000 0.000, B 0.444 0.000"),
            Arguments.of("41 09 42", "A 0.000 0.000, B 8.000 0.000"),
            Arguments.of("1B 44 05 0A 00 09 41 09 42 09 43", "A 5.000 0.000, B 10.000 0.000, C 11.000 0.000"),
            Arguments.of("1B 6C 05 41 0D 42 0A 43", "A 5.000 0.000, B 5.000 0.000, C 5.000 1.000"),
            Arguments.of("1B 51 03 41 42 43 44", "A 0.000 0.000, B 1.000 0.000, C 2.000 0.000, D 0.000 1.000"),
            Arguments.of("41 42 08 43", "A 0.000 0.000, B 1.000 0.000, C 1.000 0.000"),
            Arguments.of("1B 66 00 03 41", "A 3.000 0.000"),
            // Chinese characters take two cells; single-byte ones one, whatever their code point.
            Arguments.of("B0 A1 41 1C 2E B0 41", "啊 0.000 0.000, A 2.000 0.000, ░ 3.000 0.000, A 4.000 0.000"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("placements")
    void theHeadPutsEachCharacterWhereTheCommandsSay(String bytes, String expected) {
        assertEquals(expected, places(bytes));
    }

    @Test
    void modesMarkTheCharactersAndResetEndsThem() {
        List<Glyph> glyphs = glyphs("1B 45 41 1B 46 1B 47 42 1B 48 1B 34 43 1B 35 1B 2D 01 44 1B 2D 00 1B 77 01 45"
                + " 1B 77 00 1B 21 88 46 1B 40 47 1C 21 04 48");
        String modes = glyphs.stream().map(g -> g.character + (g.bold ? "b" : "") + (g.italic ? "i" : "") + (g.underline ? "u" : "")
                + (g.doubleHeight ? "h" : "") + (g.widthFactor > 1 ? "w" : "")).collect(Collectors.joining(" "));
        assertEquals("Ab Bb Ci Du Eh Fbu G Hw", modes);
    }

    @Test
    void formsEndAtTheirLengthOrAFormFeed() {
        // 66 lines of 1/6 inch, then a form feed, then a 2-inch form of which 13 lines pass its end.
        List<Sheet> sheets = print("41" + " 0A".repeat(66) + " 42 0C 43 1B 43 00 02" + " 0A".repeat(13) + " 44", false);
        assertEquals(4, sheets.size());
        assertEquals(List.of("A", "B", "C", "D"), sheets.stream().map(s -> s.glyphs().get(0).character).collect(Collectors.toList()));
        assertEquals(66, sheets.get(0).formLines);
        assertEquals(12, sheets.get(2).formLines);
        assertEquals(1.0, sheets.get(3).glyphs().get(0).y, CLOSE);
        // ESC C n counts lines of the spacing in force: 10 lines of 1/8 inch.
        List<Sheet> eighths = print("1B 30 1B 43 0A" + " 0A".repeat(10) + " 41", false);
        assertEquals(2, eighths.size());
        assertEquals(8, eighths.get(0).formLines);
    }

    @Test
    void bitImagesAreDotsAtTheirDensity() {
        // ESC K: two 8-dot columns at 60 dpi, top dot then bottom dot; then text after them.
        Sheet sheet = print("1B 4B 02 00 80 01 41", false).get(0);
        DotBand band = sheet.bands().get(0);
        assertEquals(60, band.dpi);
        assertEquals(8, band.dots);
        assertEquals(18, band.pitch);
        assertEquals(10.0 * 2 / 60, sheet.glyphs().get(0).x, CLOSE);
        DotRaster dots = DotRaster.layers(sheet.bands()).get(0).draw();
        assertEquals(60, dots.dpiAcross);
        assertEquals(60, dots.dpiDown);
        assertEquals(2, dots.width);
        assertEquals(8, dots.height);
        assertTrue(dots.dot(0, 0));
        assertFalse(dots.dot(0, 1));
        assertTrue(dots.dot(1, 7));
        assertFalse(dots.dot(1, 6));

        // ESC * 39: 24 dots a column at 180 dpi; the second band a line down.
        Sheet tall = print("1B 2A 27 01 00 FF 00 01 0D 1B 4A 18 1B 2A 27 01 00 00 00 01", false).get(0);
        DotRaster raster = DotRaster.layers(tall.bands()).get(0).draw();
        assertEquals(180, raster.dpiAcross);
        assertEquals(180, raster.dpiDown);
        assertEquals(48, raster.height);
        for (int y = 0; y < 48; y++) assertEquals(y < 8 || y == 23 || y == 47, raster.dot(0, y), "dot " + y);

        // On a 9-pin printer, 8-dot columns are 1/72 inch apart and ESC J counts 1/216 inch.
        Sheet nine = print("1B 4B 01 00 FF 0D 1B 4A 18 1B 4B 01 00 FF", true).get(0);
        assertEquals(15, nine.bands().get(0).pitch);
        assertEquals(8 * 15, nine.bands().get(1).y);
        assertEquals(72, DotRaster.layers(nine.bands()).get(0).draw().dpiDown);

        // Raster graphics: rows of dots, run-length coded.
        Sheet rows = print("1B 2E 01 14 14 02 10 00 FF 00 01 0F F0", false).get(0);
        DotRaster coded = DotRaster.layers(rows.bands()).get(0).draw();
        assertEquals(16, coded.width);
        assertEquals(2, coded.height);
        for (int x = 0; x < 16; x++) {
            assertFalse(coded.dot(x, 0));
            assertEquals(x >= 4 && x < 12, coded.dot(x, 1), "dot " + x);
        }
        // The coding as the digit '1', as some converters send it: run-length coded all the same.
        Sheet digit = print("1B 2E 31 14 14 02 10 00 FF 00 01 0F F0 41", false).get(0);
        DotRaster fromDigit = DotRaster.layers(digit.bands()).get(0).draw();
        for (int x = 0; x < 16; x++) assertEquals(x >= 4 && x < 12, fromDigit.dot(x, 1), "dot " + x);
        assertEquals("A", digit.glyphs().get(0).character, "the reading goes on after it");
    }

    @Test
    void unknownCommandsAreCountedNotPrinted() {
        List<Sheet> sheets = new ArrayList<>();
        SheetPrinter printer = new SheetPrinter(66, sheets::add);
        for (Token token : PrinterReader.standard(null).read(hex("1B 79 41 1B 79 42 1C 71 43 01 44"))) printer.print(token);
        printer.finish();
        assertEquals("ABCD", sheets.get(0).glyphs().stream().map(g -> g.character).collect(Collectors.joining()));
        assertEquals(Map.of("unknown command ESC y, skipped", 2, "unknown command FS q, skipped", 1), printer.unknownCommands());
    }
}
