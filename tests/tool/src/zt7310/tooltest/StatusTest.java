package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import java.util.regex.Pattern;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The status script lets INIT, INP, PAUSE and a failing open be tried without a printer. */
class StatusTest {
    @TempDir static Path user;

    @BeforeAll
    static void prepare() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
    }

    @ParameterizedTest(name = "{0}: {1}")
    @CsvSource(delimiterString = "::", value = {
        // script :: request :: lines the port shows :: the result line :: exit status
        "paper after 2 :: INP | x :: status 100 -> -1,status 100 -> -1,status 100 -> 0 :: -> 0 done :: 0",
        "not ready :: INIT | x :: status 101 -> -1 :: -> -1 INIT: the printer answered its first status question with not ready :: 1",
        "close fails -5 :: PAUSE | x :: close port 1 -> -5 :: -> -5 the port's close answered -5 after PAUSE :: 1",
        "open fails :: CR :: open port 1 -> -1 (status script) :: the port did not open: no request is run :: 1",
    })
    void portAnswersAsScripted(String script, String request, String portLines, String result, int exit)
            throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "--status", script, request).expect(exit);
        StringBuilder expected = new StringBuilder();
        for (String line : portLines.split(",")) expected.append(Pattern.quote("  " + line)).append(".*\n");
        assertTrue(Pattern.compile(expected.toString()).matcher(run.out).find(), () -> "no\n" + expected + "in\n" + run.out);
        assertTrue(run.out.contains("\n" + (result.startsWith("->") ? "  " : "") + result + "\n"), run.out);
        if (script.equals("not ready")) assertEquals(-1, run.out.indexOf("text \"x\""), "the text is not printed");
    }
}
