package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** What the tool says of a request is what the driver made of it. */
class RequestsTest {
    @TempDir static Path user;

    @BeforeAll
    static void prepare() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
    }

    /** One warning line per request names what the driver ignores or wraps; the bytes stay the driver's. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiterString = "::", value = {
        "BOLDFNT ABSCOL 5 | x :: not a keyword, ignored by the driver: \"BOLDFNT\" (nearest keyword: BOLDFONT)",
        "boldfont | x :: not a keyword, ignored by the driver: \"boldfont\" (nearest keyword: BOLDFONT)",
        "ABSCOL 5 7 NOBOLDFOTN | x :: not keywords, ignored by the driver: \"7\" (a number where no keyword takes one),"
                + " \"NOBOLDFOTN\" (nearest keyword: NOBOLDFONT)",
        "LPI 4294967308 | x :: numbers above 2147483647 wrap around in the driver: LPI 4294967308 is taken as 12",
    })
    void namesWhatTheDriverIgnores(String request, String warning) throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", request).expect(0);
        assertTrue(run.out.contains("\n  warning: " + warning + "\n"), run.out);
        assertEquals(1, run.out.split("warning: ", -1).length - 1, run.out);
    }

    /** A command that comes again is warned about again, under each request that holds it. */
    @Test
    void warnsAtEachRequestOfARepeatedCommand() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--quiet", "--config", "printer.ini", "BOLDFNT | a", "BOLDFNT | b",
                "ABSCOL 5 | c", "BOLDFNT | d").expect(0);
        String warning = "  warning: not a keyword, ignored by the driver: \"BOLDFNT\" (nearest keyword: BOLDFONT)";
        for (String request : new String[] {"[1/4] request 1: BOLDFNT | a", "[2/4] request 2: BOLDFNT | b",
                "[4/4] request 4: BOLDFNT | d"}) {
            assertTrue(run.out.contains("\n" + request + "\n" + warning + "\n"), run.out);
        }
        assertEquals(3, run.out.split("warning: ", -1).length - 1, run.out);
    }

    /**
     * Every keyword the driver knows, alone in a request: the tool says that it sends
     * nothing exactly when the driver neither wrote nor asked the port anything for it.
     * PAGELEN is the one keyword that acts without the port (it sets the page length).
     */
    @Test
    void namesEachKeywordThatSendsNothing() throws IOException, InterruptedException {
        String[] keywords = {"ABSROW 5", "CR", "LF", "FF", "DUHEIGHT", "BOLDFONT", "NORMFONT", "CPI 10", "LPI 30",
            "TOPMARGIN 70", "PAGELEN 66", "RLTROW 1", "ABSCOL 5", "RLTCOL 5", "PAUSE", "NOPAUSE", "PAGDETECT",
            "NOPAGDETECT", "DUWIDTH", "NODUWIDTH", "NODUHEIGHT", "DUHEIGHTWIDTH", "NODUHEIGHTWIDTH", "NOBOLDFONT", "RESET",
            "TRIWIDTH", "NOTRIWIDTH", "UNDERLINE", "NOUNDERLINE", "INIT", "INP", "COMPRESS", "NOGBK"};
        List<String> args = new ArrayList<>(List.of("print", "--config", "printer.ini"));
        args.addAll(List.of(keywords));
        Tool.Run run = Tool.run(user, args.toArray(new String[0])).expect(0);
        // Each request's lines, the last one's up to deviceClose.
        String[] blocks = run.out.substring(0, run.out.indexOf("\ndeviceClose()")).split("\n\\[\\d+/" + keywords.length + "\\] request \\d+: ");
        assertEquals(keywords.length + 1, blocks.length, run.out);
        List<String> silent = new ArrayList<>();
        for (int i = 0; i < keywords.length; i++) {
            String block = blocks[i + 1];
            String keyword = keywords[i].split(" ")[0];
            boolean warned = block.contains("\n  warning: sends nothing, though the driver knows it: " + keyword);
            boolean acted = block.matches("(?s).*\n  (write|status|open port|close port) .*");
            if (warned) silent.add(keyword);
            assertTrue(warned != acted || keyword.equals("PAGELEN") && !warned, keywords[i] + ":\n" + block);
        }
        assertTrue(silent.containsAll(List.of("UNDERLINE", "TRIWIDTH", "DUHEIGHTWIDTH", "RLTCOL")), silent.toString());
        assertTrue(run.out.contains("\n  warning: sends nothing, though the driver knows it: RLTCOL (its number is only checked)\n"),
                run.out);
    }

    /** Each keyword once in one warning, however often the request names it; a bad argument ends the reading. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiterString = "::", value = {
        "UNDERLINE BOLDFONT UNDERLINE TRIWIDTH | x :: send nothing, though the driver knows them: UNDERLINE, TRIWIDTH :: 0",
        "NOGBK ABSCOL X UNDERLINE | x :: sends nothing, though the driver knows it: NOGBK :: 1",
    })
    void warnsOncePerRequest(String request, String warning, int exit) throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--quiet", "--config", "printer.ini", request).expect(exit);
        assertTrue(run.out.contains("\n  warning: " + warning + "\n"), run.out);
        assertEquals(1, run.out.split("warning: ", -1).length - 1, run.out);
    }

    /**
     * With --quiet a request is shown on one line of at most 100 columns: a longer one, or
     * one of several lines, is cut there, with the length of its text as sent.
     */
    @ParameterizedTest(name = "{0} {1}")
    @CsvSource(delimiterString = "::", value = {
        "--quiet :: 4000 zeros :: CR | 95 zeros... (a text of 4000 bytes)",
        "--quiet :: two\\nlines :: CR | two... (a text of 9 bytes)",
        "--quiet :: 存折 :: CR | 存折",
        "--port-code=10 :: 4000 zeros :: CR | 4000 zeros",
    })
    void quietShowsARequestOnOneLine(String mode, String text, String shown) throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", mode, "--config", "printer.ini", "CR | " + zeros(text).replace("\\n", "\n"))
                .expect(0);
        assertTrue(run.out.contains("\n[1/1] request 1: " + zeros(shown) + "\n"), run.out);
        if (mode.equals("--quiet")) {
            for (String line : run.out.split("\n")) assertTrue(line.length() <= 150, line);
        }
    }

    /** "N zeros" in a case stands for N zeros. */
    private static String zeros(String text) {
        java.util.regex.Matcher zeros = java.util.regex.Pattern.compile("(\\d+) zeros").matcher(text);
        return zeros.find() ? zeros.replaceFirst("0".repeat(Integer.parseInt(zeros.group(1)))) : text;
    }

    /** RLTCOL takes PAUSE as its argument: the driver closes the port and answers -3; no pause. */
    @Test
    void rltcolPauseIsNoPause() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "RLTCOL PAUSE | hello").expect(1);
        assertTrue(run.out.contains("  close port 1 -> 0\n  -> -3 a number holds a non-digit or is out of range\n"),
                run.out);
        assertFalse(run.out.contains("went to the console"), run.out);
        assertEquals(1, run.out.split("hello", -1).length - 1, "only the request itself shows the text\n" + run.out);
    }

    /** The driver writes the text of a paused request to the console as GBK; the tool shows it readable. */
    @Test
    void pausedTextIsShownReadable() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "PAUSE | 存折 $5", "CR | after").expect(0);
        assertTrue(run.out.contains("  PAUSE: the text went to the console, not to the printer: \"存折 $5\"\n"
                + "  close port 1 -> 0\n  -> 0 done\n"), run.out);
        assertTrue(run.out.contains("text \"after\""), run.out);
    }
}
