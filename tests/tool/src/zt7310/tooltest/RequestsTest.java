package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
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
