package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * readCfg through the real library: what the keywords send after a load, loads that
 * replace every sequence, failed loads that keep them, and the exact diagnostic lines.
 */
class ReadCfgTest {
    private static final Path LOG = Paths.get("log.txt");
    // Standard output of this JVM, which the native library writes to as well.
    private static final Path STDOUT = Paths.get("/proc/self/fd/1");

    private static final String CONFIG = String.join("\n",
            "; Comments stand outside the sections.",
            "",
            "[FIRST]",
            "回车=\\r",
            "换行=\\n",
            "黑体=\\0033E",
            "普通字体=\\x1BF",
            "倍宽=\\x1BW1",
            "设置列距1/180=\\x1B\\x20\\x30",
            "设置行距=\\x1B3",
            "水平压缩=\\x1B!",
            "总清=\\0033@",
            "货币符号编码=￥",
            "",
            "[SECOND]",
            "黑体=\\x1BE",
            "黑体=\\x1BG",
            "倍宽=\\q1",
            "水平压缩=\\q1",
            "货币符号编码=$",
            "",
            "[标准]",
            "黑体=\\x1BH",
            "");

    private final Driver driver = new Driver();
    private RecordingPort port;

    @BeforeEach
    void loadTheFirstSection() throws IOException {
        ConfigFile.write(CONFIG);
        Files.deleteIfExists(LOG);
        port = driver.bind();
        driver.load("FIRST");
    }

    private static List<String> hexList(String joined) {
        if (joined == null || joined.isEmpty()) return Collections.emptyList();
        return Arrays.asList(joined.split(", "));
    }

    private List<String> send(String command, String text) {
        port.writes.clear();
        assertEquals(0, driver.run(command, text));
        return port.writtenHex();
    }

    private static byte[] expectedLine(String gbkText, String ascii) {
        ByteArrayOutputStream line = new ByteArrayOutputStream();
        line.writeBytes(Bytes.gbk(gbkText));
        line.writeBytes(Bytes.ascii(ascii + "\n"));
        return line.toByteArray();
    }

    /** What the native library writes to standard output while action runs. */
    private static byte[] printedBy(Runnable action) throws IOException {
        Path target = STDOUT.toRealPath();
        assumeTrue(Files.isRegularFile(target), "standard output is not a file: " + target);
        System.out.flush();
        long before = Files.size(target);
        action.run();
        // Read before anything else flushes: the library must have flushed its line itself.
        byte[] all = Files.readAllBytes(target);
        return Arrays.copyOfRange(all, (int) before, all.length);
    }

    @ParameterizedTest(name = "{0}: «{1}» «{2}» -> {3}")
    @CsvSource(delimiter = '|', value = {
        "FIRST  | BOLDFONT  | '' | 1B 45",
        "FIRST  | NORMFONT  | '' | 1B 46",
        "FIRST  | DUWIDTH   | '' | 1B 57 31",
        "FIRST  | CR LF     | '' | 0D, 0A",
        "FIRST  | CPI 12    | '' | 1B 20 30 31 32",
        "FIRST  | LPI 36    | '' | 1B 33 24",
        "FIRST  | COMPRESS  | '' | 1B 21 00 00",
        "FIRST  | RESET     | '' | 1B 40",
        "FIRST  | DUHEIGHT  | '' | ''",
        "FIRST  | ''        | $1 | A3 A4 31",
        "SECOND | BOLDFONT  | '' | 1B 47",
        "SECOND | NORMFONT  | '' | ''",
        "SECOND | DUWIDTH   | '' | ''",
        "SECOND | COMPRESS  | '' | 00 31 00 00",
        "SECOND | CR        | '' | ''",
        "SECOND | ''        | $1 | 1C 2E 1B 5B 24 1C 26 31",
    })
    void keywordsSendTheLoadedSequences(String section, String command, String text, String writes) {
        driver.load(section);
        assertEquals(hexList(writes), send(command, text));
    }

    @Test
    void sectionNamesAreComparedAsBytes() {
        assertEquals(0, driver.native_.readCfg(Bytes.gbk("标准")));
        assertEquals(hexList("1B 48"), send("BOLDFONT", ""));
        // The same name in UTF-8 is another name: the load fails and changes nothing.
        assertEquals(-2, driver.native_.readCfg("标准".getBytes(StandardCharsets.UTF_8)));
        assertEquals(hexList("1B 48"), send("BOLDFONT", ""));
    }

    @Test
    void aZeroByteEndsTheSectionName() {
        assertEquals(0, driver.native_.readCfg(Bytes.ascii("SECOND\0FIRST")));
        assertEquals(hexList("1B 47"), send("BOLDFONT", ""));
    }

    @Test
    void aMissingSectionKeepsTheSequencesAndPrintsOneLine() throws IOException {
        int[] result = {-99};
        byte[] printed = printedBy(() -> result[0] = driver.native_.readCfg(Bytes.ascii("NONE")));
        assertEquals(-2, result[0]);
        assertEquals(Bytes.hex(expectedLine("配置载入错误：", "Zt7310Driver.ini")), Bytes.hex(printed));
        assertFalse(Files.exists(LOG));
        assertEquals(hexList("1B 45"), send("BOLDFONT", ""));
        assertEquals(hexList("A3 A4"), send("", "$"));
    }

    @Test
    void aMissingFileIsLoggedAndPrintedAndKeepsTheSequences() throws IOException {
        Files.delete(ConfigFile.PATH);
        int[] result = {-99, -99};
        byte[] printed = printedBy(() -> {
            result[0] = driver.native_.readCfg(Bytes.ascii("SECOND"));
            result[1] = driver.native_.readCfg(Bytes.ascii("FIRST"));
        });
        assertEquals(Arrays.asList(-1, -1), Arrays.asList(result[0], result[1]));
        byte[] consoleLine = expectedLine("配置载入错误：", "Zt7310Driver.ini");
        assertEquals(Bytes.hex(consoleLine) + " " + Bytes.hex(consoleLine), Bytes.hex(printed));
        byte[] logLine = expectedLine("无法打开文件", "./etc/Zt7310Driver.ini");
        assertEquals(Bytes.hex(logLine) + " " + Bytes.hex(logLine), Bytes.hex(Files.readAllBytes(LOG)));
        assertEquals(hexList("1B 45"), send("BOLDFONT", ""));
        assertEquals(hexList("1B 21 00 00"), send("COMPRESS", ""));
    }

    /**
     * The shipped sample saved as UTF-8, as an editor may do: no key of the driver is left,
     * so the load is refused, the console names the likely cause, and the sequences loaded
     * before stay in force. The GBK original loads.
     */
    @Test
    void theSampleSavedAsUtf8IsRefusedWithItsCause() throws IOException {
        Path sample = Paths.get(System.getenv("ZT7310_SAMPLE_CONFIG"));
        String text = new String(Files.readAllBytes(sample), Charset.forName("GBK"));
        Files.write(ConfigFile.PATH, text.getBytes(StandardCharsets.UTF_8));
        int[] result = {-99};
        byte[] printed = printedBy(() -> result[0] = driver.native_.readCfg(Bytes.ascii("PIN24")));
        assertEquals(-4, result[0]);
        ByteArrayOutputStream line = new ByteArrayOutputStream();
        line.writeBytes(Bytes.gbk("配置载入错误："));
        line.writeBytes(Bytes.ascii("Zt7310Driver.ini [PIN24] "));
        line.writeBytes(Bytes.gbk("中没有本驱动认识的键：文件似乎是UTF-8编码，请另存为GBK编码"));
        line.writeBytes(Bytes.ascii("\n"));
        assertEquals(Bytes.hex(line.toByteArray()), Bytes.hex(printed));
        assertEquals(hexList("1B 45"), send("BOLDFONT", ""));
        assertEquals(hexList("A3 A4"), send("", "$"));

        Files.copy(sample, ConfigFile.PATH, StandardCopyOption.REPLACE_EXISTING);
        assertEquals(0, driver.native_.readCfg(Bytes.ascii("PIN24")));
        assertFalse(send("BOLDFONT", "").isEmpty());
    }

    @Test
    void aSuccessfulLoadPrintsNothing() throws IOException {
        int[] result = {-99};
        byte[] printed = printedBy(() -> result[0] = driver.native_.readCfg(Bytes.ascii("SECOND")));
        assertEquals(0, result[0]);
        assertEquals("", Bytes.hex(printed));
        assertFalse(Files.exists(LOG));
    }
}
