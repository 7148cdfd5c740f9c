package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The configuration is judged before anything is sent: a missing section stops the run,
 * and a file saved as UTF-8 is named as such, by print and by check alike.
 */
class ConfigurationTest {
    private static final String CONVERT = "iconv -f UTF-8 -t GBK";

    @TempDir static Path user;

    @BeforeAll
    static void prepare() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        String text = new String(Files.readAllBytes(Tool.DATA.resolve("printer.ini")), Charset.forName("GBK"));
        Files.write(user.resolve("utf8.ini"), text.getBytes(StandardCharsets.UTF_8));
        byte[] mark = {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF};
        Files.write(user.resolve("bom.ini"), mark);
        Files.write(user.resolve("bom.ini"), text.getBytes(StandardCharsets.UTF_8), StandardOpenOption.APPEND);
    }

    @Test
    void missingSectionSendsNothing() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "--section", "NOPE", "--capture", "sent.bin",
                "BOLDFONT | x").expect(2);
        assertEquals("zt7310: no section [NOPE] in printer.ini (it has TEST24)\n", run.err);
        assertFalse(Files.exists(user.resolve("sent.bin")), "the capture file was opened");
    }

    /** The sample saved as UTF-8: one warning names the encoding, one line sums up the missing keys. */
    @ParameterizedTest
    @ValueSource(strings = {"utf8.ini", "bom.ini"})
    void checkNamesTheEncoding(String file) throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "check", file).expect(1);
        assertTrue(run.out.contains(file + ":1: warning: the file is UTF-8"), run.out);
        assertTrue(run.out.contains(CONVERT), run.out);
        assertTrue(run.out.contains(file + ":3: warning: [TEST24] missing every key (36)"), run.out);
        assertTrue(run.out.endsWith("\n2 warnings\n"), run.out);
    }

    /** Shown key by key, a UTF-8 file's section loads nothing, and the library's console line stays off the output. */
    @Test
    void checkShowsTheSectionOfAUtf8File() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "check", "utf8.ini", "TEST24").expect(1);
        assertTrue(run.out.startsWith("[TEST24] on line 3: 36 entries"), run.out);
        assertTrue(run.out.contains("\n   4  黑体                (missing)"), run.out);
        assertTrue(run.out.endsWith("\n2 warnings\n"), run.out);
        assertEquals("", run.err);
    }

    /**
     * print shows the same before the job: the count and the first warnings; --quiet the count
     * alone. The driver refuses a section without a key it knows, so nothing is sent and the
     * driver's reason is shown.
     */
    @Test
    void printSumsUpTheWarningsFirst() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "utf8.ini", "--capture", "utf8.bin", "ABSCOL 3 | $5")
                .expect(2);
        String summary = "configuration utf8.ini, section [TEST24]: 2 warnings (./zt7310 check utf8.ini TEST24 shows them all)\n"
                + "  utf8.ini:1: warning: the file is UTF-8";
        assertTrue(run.out.startsWith(summary), run.out);
        assertTrue(run.out.contains(CONVERT), run.out);
        assertFalse(run.out.contains("initialize("), run.out);
        assertTrue(run.err.contains("section [TEST24]") && run.err.contains("文件似乎是UTF-8编码"), run.err);
        assertFalse(Files.exists(user.resolve("utf8.bin")), "the capture file was opened");

        Tool.Run quiet = Tool.run(user, "print", "--quiet", "--config", "utf8.ini", "ABSCOL 3 | $5").expect(2);
        assertTrue(quiet.out.startsWith("configuration utf8.ini, section [TEST24]: 2 warnings"), quiet.out);
        assertFalse(quiet.out.contains(CONVERT), quiet.out);
    }

    @Test
    void cleanSectionAddsNothing() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "CR").expect(0);
        assertFalse(run.out.contains("warning"), run.out);
    }
}
