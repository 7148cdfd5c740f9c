package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.ByteArrayOutputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.StreamReader;
import zt7310.tool.reading.Token;

/**
 * The standard command set as the preview's reader reads it: each family's commands taken
 * by their length and named, the bytes after them read as what they are, text in the
 * character table the job chose, and the same pieces whether the bytes come at once or a
 * byte at a time.
 */
class CommandSetTest {
    /** Bytes written as hex pairs, with "x" and a count for a run of a byte: "1B 2A 27 E0 01 AA x1440". */
    static byte[] hex(String text) {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        int last = 0;
        for (String pair : text.trim().split("\\s+")) {
            if (pair.startsWith("x")) {
                for (int i = 1; i < Integer.parseInt(pair.substring(1)); i++) bytes.write(last);
            } else {
                last = Integer.parseInt(pair, 16);
                bytes.write(last);
            }
        }
        return bytes.toByteArray();
    }

    /** The pieces of the bytes as "length: meaning", one per piece. */
    static List<String> pieces(PrinterReader reader, byte[] bytes) {
        List<String> pieces = new ArrayList<>();
        for (Token token : reader.read(bytes)) pieces.add((token.end - token.start) + ": " + token.meaning());
        return pieces;
    }

    static Stream<Arguments> commands() {
        return Stream.of(
            Arguments.of("1B 2D 01", List.of("3: underline on")),
            Arguments.of("1B 2D 30", List.of("3: underline off")),
            Arguments.of("1B 2A 27 E0 01 FF x1440", List.of("1445: 24-dot bit image, 180 dpi, 480 columns")),
            Arguments.of("1B 4B 02 00 81 42 41", List.of("6: bit image, 60 dpi, 2 columns", "1: text \"A\"")),
            Arguments.of("1B 5A 01 00 41 42", List.of("5: bit image, 240 dpi, 1 column", "1: text \"B\"")),
            Arguments.of("1B 5E 01 02 00 FF 80 FF 80", List.of("9: 9-dot bit image, 120 dpi, 2 columns")),
            Arguments.of("1B 2A 29 01 00 01 02 03 41",
                    List.of("8: 24-dot bit image, unknown density 41, 1 column", "1: text \"A\"")),
            Arguments.of("1B 2E 01 14 14 02 10 00 FE 00 01 0F 0F 41",
                    List.of("13: raster graphics run-length coded, 180 by 180 dpi, 16 dots wide, 2 rows", "1: text \"A\"")),
            Arguments.of("1B 28 55 01 00 0A", List.of("6: unit 10/3600 inch")),
            Arguments.of("1B 28 76 02 00 01 00", List.of("7: relative vertical position 1 unit")),
            Arguments.of("1B 28 7A 03 00 41 42 43 44", List.of("8: unknown command ESC ( z, 3 bytes, skipped", "1: text \"D\"")),
            Arguments.of("1B 79 41", List.of("2: unknown command ESC y, skipped", "1: text \"A\"")),
            Arguments.of("1C 79 41", List.of("2: unknown command FS y, skipped", "1: text \"A\"")),
            Arguments.of("01 41", List.of("1: control byte 01, no command", "1: text \"A\"")),
            Arguments.of("1B 44 08 10 00 41", List.of("5: tabs at 8 16", "1: text \"A\"")),
            Arguments.of("1B 43 00 0C 1B 43 42", List.of("4: page length 12 inches", "3: page length 66 lines")),
            Arguments.of("1B 26 00 41 41 00 02 00 01 02 03 04 05 06 42",
                    List.of("14: user-defined characters 65 to 65", "1: text \"B\"")),
            Arguments.of("1B 21 A4", List.of("3: master select condensed, double width, underline")),
            Arguments.of("1B 33 24 1B 4A 5A 1B 41 0C 1B 2B 5A", List.of("3: line spacing 36/180 inch", "3: feed 90/180 inch",
                    "3: line spacing 12/60 inch", "3: line spacing 90/360 inch")),
            Arguments.of("1B 24 3C 00 1B 5C F4 FF", List.of("4: absolute position 60 units", "4: relative position -12 units")),
            Arguments.of("1B 78 01 1B 6B 01 1B 55 00", List.of("3: letter quality", "3: typeface 1", "3: unidirectional off")),
            Arguments.of("1B 52 02 1B 74 01", List.of("3: international characters: Germany", "3: character table 1")),
            Arguments.of("1B 28 74 03 00 01 03 00", List.of("8: assign character table 1: IBM850")),
            Arguments.of("1C 26 1C 2E 1C 57 01", List.of("2: Chinese characters on", "2: Chinese characters off",
                    "3: Chinese quadruple size on")),
            Arguments.of("0E 0F 12 14 09 08 0B 0C 0A 0D", List.of("1: double width for the line", "1: condensed on",
                    "1: condensed off", "1: double width for the line off", "1: tab", "1: backspace", "1: vertical tab",
                    "1: form feed", "1: line feed", "1: carriage return")),
            // Cut short: the bytes end inside the command, which is taken whole as such, not as text.
            Arguments.of("1B 4B 05 00 41 42", List.of("6: a command cut short by the end of the data")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("commands")
    void eachCommandIsTakenByItsLengthAndNamed(String bytes, List<String> expected) {
        assertEquals(expected, pieces(PrinterReader.standard(null), hex(bytes)));
    }

    static Stream<Arguments> texts() {
        return Stream.of(
            // Chinese mode at power-on: GBK pairs and ASCII in one piece, as the driver's jobs are read.
            Arguments.of(null, "A3 A4 31 32", List.of("4: text \"￥12\"")),
            Arguments.of(null, "1C 2E B0 A1 1C 26 B0 A1",
                    List.of("2: Chinese characters off", "2: text \"░í\"", "2: Chinese characters on", "2: text \"啊\"")),
            // In Chinese mode a byte that starts no GBK character is a single-byte character, not garbage.
            Arguments.of(null, "1C 26 41 FF 42",
                    List.of("2: Chinese characters on", "1: text \"A\"", "1: text \"\u00a0\"", "1: text \"B\"")),
            // A job that says nothing of its text, whose high bytes are no GBK text: a Western job, in PC437.
            Arguments.of(null, "41 FF 42", List.of("1: text \"A\"", "2: text \"\u00a0B\"")),
            // --charset: out of Chinese mode, each byte one character of the table.
            Arguments.of("IBM850", "66 81 72 20 49 68 72 65 6E", List.of("9: text \"für Ihren\"")),
            Arguments.of("IBM852", "9F 65 73 6B EC", List.of("5: text \"český\"")),
            Arguments.of("IBM850", "1C 26 B0 A1 1C 2E B0", List.of("2: Chinese characters on", "2: text \"啊\"",
                    "2: Chinese characters off", "1: text \"░\"")),
            // ESC R: national characters in place of ASCII ones; ESC @ puts them back.
            Arguments.of("IBM850", "1B 52 02 5B 7D 1B 40 5B", List.of("3: international characters: Germany", "2: text \"Äü\"",
                    "2: reset", "1: text \"[\"")),
            // ESC ( t and ESC t: a table filled with a code page, then chosen.
            Arguments.of("IBM850", "1B 28 74 03 00 02 01 00 1B 74 02 81", List.of("8: assign character table 2: IBM437",
                    "3: character table 2", "1: text \"ü\"")),
            // The italic table prints the upper half as ASCII; its 80..9F are control codes.
            Arguments.of("IBM850", "1B 74 00 C1 81", List.of("3: character table 0", "1: text \"A\"",
                    "1: upper control code 81, nothing printed")));
    }

    @ParameterizedTest(name = "{0}: {1}")
    @MethodSource("texts")
    void textIsReadInTheTableChosen(String charset, String bytes, List<String> expected) {
        assertEquals(expected, pieces(PrinterReader.standard(charset), hex(bytes)));
    }

    /** A job that mixes every family, read at once and a byte at a time (a bit image longer than a part among them). */
    @Test
    void aStreamSplitAnywhereReadsAsTheSamePieces() {
        byte[] job = hex("1B 40 1B 2D 01 41 42 1B 2D 00 0D 0A 1C 2E 66 81 72 1C 26 B0 A1 1B 2A 28 50 C3 AA x150000 1B 28 55 01 00 0A"
                + " 1B 5E 00 01 00 FF 80 1B 79 43 0C");
        List<String> atOnce = pieces(PrinterReader.standard(null), job);
        for (int part : new int[] {1, 7, 65536}) {
            List<String> streamed = new ArrayList<>();
            StreamReader stream = new StreamReader(PrinterReader.standard(null),
                    (bytes, token, at) -> streamed.add((token.end - token.start) + ": " + token.meaning()));
            for (int i = 0; i < job.length; i += part) stream.take(job, i, Math.min(part, job.length - i));
            stream.end();
            assertEquals(atOnce, streamed, "in parts of " + part);
        }
        assertEquals("150005: 24-dot bit image, 360 dpi, 50000 columns", atOnce.get(10));
    }

    /** Chosen tables belong to a job: the next job read starts as the printer powers on. */
    @Test
    void eachJobStartsWithThePowerOnTables() {
        PrinterReader reader = PrinterReader.standard(null);
        List<String> first = new ArrayList<>();
        StreamReader job = new StreamReader(reader, (bytes, token, at) -> first.add(token.meaning()));
        byte[] leaving = hex("1C 2E B0 A1");
        job.take(leaving, 0, leaving.length);
        job.end();
        List<String> second = new ArrayList<>();
        StreamReader next = new StreamReader(reader, (bytes, token, at) -> second.add(token.meaning()));
        byte[] chinese = hex("B0 A1");
        next.take(chinese, 0, chinese.length);
        next.end();
        assertEquals(List.of("Chinese characters off", "text \"░í\""), first);
        assertEquals(List.of("text \"啊\""), second);
    }

    @Test
    void listingsLeaveOutABitImagesDots() {
        byte[] bytes = hex("1B 2A 27 E0 01 FF x1440");
        Token token = PrinterReader.standard(null).read(bytes).get(0);
        assertEquals(5, token.listedEnd());
        assertArrayEquals(hex("1B 2A 27 E0 01"), java.util.Arrays.copyOf(bytes, token.listedEnd()));
    }
}
