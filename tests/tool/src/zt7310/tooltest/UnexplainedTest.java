package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HexFormat;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * print, run and preview say after the job how many bytes the section does not explain,
 * and where the first of them stand in the bytes sent (a capture's offsets).
 */
class UnexplainedTest {
    @TempDir static Path user;

    @BeforeAll
    static void prepare() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        // 0D o k, then 0D 01 01 x: the 01 bytes are no sequence of the section.
        Files.write(user.resolve("stray.job"), "CR | ok\n# a comment\nCR | \u0001\u0001x\n".getBytes(StandardCharsets.UTF_8));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiterString = "::", value = {
        "print :: 1 byte the section does not explain: at byte 2 (request 1) 01",
        "run :: 2 bytes the section does not explain: at byte 4 (line 3) 01 01",
    })
    void printAndRunSayWhere(String what, String line) throws IOException, InterruptedException {
        Tool.Run run = what.startsWith("run")
                ? Tool.run(user, "run", "--config", "printer.ini", "stray.job").expect(0)
                : Tool.run(user, "print", "--config", "printer.ini", "CR | a\u0001b").expect(0);
        assertTrue(run.out.contains("\n" + line + "\n"), run.out);
        Tool.Run quiet = what.startsWith("run")
                ? Tool.run(user, "run", "--quiet", "--config", "printer.ini", "stray.job").expect(0)
                : Tool.run(user, "print", "--quiet", "--config", "printer.ini", "CR | a\u0001b").expect(0);
        assertTrue(quiet.out.contains("\n" + line + "\n"), quiet.out);
    }

    /**
     * In a capture: FF, which starts no GBK character, is a character of the single-byte table,
     * and the control codes of the standard command set (BS, HT, VT, SO, SI, DC2, DC4) are
     * commands; the runs after the third are not listed; a long run is cut, and one that long
     * means the reading lost its way (exit 1).
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiterString = "::", value = {
        "0D61FF6201 :: 0 :: 1 byte the section does not explain: at byte 4 01",
        "0161016101610161 :: 0 :: 4 bytes the section does not explain: at byte 0 01, at byte 2 01, at byte 4 01, ...",
        "0D0102030405060809 0B0E0F1012 14151617 :: 0 :: 10 bytes the section does not explain:"
                + " at byte 1 01 02 03 04 05 06, at byte 12 10, at byte 15 15 16 17",
        "0D010203040506101516 17191A1D1E1F0102 :: 1 :: 17 bytes the section does not explain:"
                + " at byte 1 01 02 03 04 05 06 10 15 16 17 19 1A 1D 1E 1F 01 ... (17 bytes)",
    })
    void previewSaysWhere(String capture, int status, String line) throws IOException, InterruptedException {
        Path file = Files.write(user.resolve(capture.replace(" ", "") + ".bin"),
                HexFormat.of().parseHex(capture.replace(" ", "")));
        Tool.Run run = Tool.run(user, "preview", "--config", "printer.ini", file.getFileName().toString()).expect(status);
        assertTrue(run.out.endsWith("\n" + line + "\n"), run.out);
    }

    @Test
    void aJobTheSectionExplainsSaysNothing() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "BOLDFONT ABSCOL 5 | $12").expect(0);
        assertFalse(run.out.contains("does not explain"), run.out);
    }
}
