package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import java.util.regex.Pattern;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** check on a file with one of each fault planted in [FAULTS], and a clean section. */
class CheckTest {
    @TempDir static Path user;
    static Tool.Run faults;

    @BeforeAll
    static void checkTheFaultySection() throws IOException, InterruptedException {
        Tool.userDir(user, Tool.DATA.resolve("faults.ini"));
        faults = Tool.run(user, "check", "faults.ini", "FAULTS").expect(1);
    }

    @ParameterizedTest(name = "line {0}: {1}")
    @CsvSource(delimiter = '|', value = {
        "3  | missing key 下划线 (slot 30)",
        "5  | 换行: escape \"\\x4\" is cut short by the end of the value; it gives 04",
        "8  | 黑体: escape \"\\033E\" holds a non-digit",
        "12 | 设页顶距: the value gives more than 127 bytes: the sequence is cut at 127",
        "22 | 倍宽: \"\\q\" is no escape: it skips byte 1 of the sequence",
        "27 | byte FF at column 15 is not valid GBK",
        "39 | 回车 is set on lines 4, 39: the last one decides",
        "40 | unknown key \"粗体\"",
        "41 | this line is read as an entry of the section, though a search takes it for a header",
        "42 | this ';' line is read as an entry, not as a comment",
        "82 | this section is hidden by the one on line 3",
    })
    void findsEachPlantedFault(int line, String message) {
        String expected = "faults.ini:" + line + ": warning: [FAULTS] " + message;
        assertTrue(faults.out.contains(expected), () -> "no \"" + expected + "\" in\n" + faults.out);
    }

    @Test
    void findsNothingElse() {
        assertTrue(faults.out.contains("\n11 warnings\n"), faults.out);
    }

    /** The bytes shown are what the library's loader made of each value. */
    @ParameterizedTest(name = "slot {0}: {1}")
    @CsvSource(delimiter = '|', value = {
        "0  | 0D",                            // the second 回车 decides
        "1  | 04",                            // \x4
        "4  | 1B ",                           // \033E: the E is not sent
        "8  | 1B×127",                        // cut at the longest sequence
        "18 | 00 31 (a 00 ends it: sends nothing)",  // \q1: the skipped byte stays 00
        "30 | (missing)",
    })
    void showsTheLoadedBytes(int slot, String bytes) {
        Pattern row = Pattern.compile("(?m)^ *" + slot + "  \\S+ +" + Pattern.quote(bytes));
        assertTrue(row.matcher(faults.out).find(), () -> "slot " + slot + " without " + bytes + "\n" + faults.out);
    }

    @Test
    void cleanSectionPasses() throws IOException, InterruptedException {
        Tool.Run clean = Tool.run(user, "check", "faults.ini", "CLEAN").expect(0);
        assertTrue(clean.out.endsWith("no warnings\n"), clean.out);
        assertTrue(Pattern.compile("(?m)^ +4  黑体 +1B 45 +BOLDFONT$").matcher(clean.out).find(), clean.out);
    }

    /** Without a section: every section the search finds, the indented header included. */
    @Test
    void listsTheSectionsTheReaderFinds() throws IOException, InterruptedException {
        Tool.Run all = Tool.run(user, "check", "faults.ini").expect(1);
        String expected = "faults.ini: 3 sections\n  [FAULTS] on line 3: 39 entries\n  [OTHER] on line 41: 1 entry\n"
                + "  [CLEAN] on line 44: 36 entries\n";
        assertTrue(all.out.startsWith(expected), all.out);
        assertEquals(0, count(all.out, ": warning: [CLEAN]"), all.out);
        assertEquals(11, count(all.out, ": warning: [FAULTS]"), all.out);
    }

    private static int count(String text, String part) {
        return text.split(Pattern.quote(part), -1).length - 1;
    }
}
