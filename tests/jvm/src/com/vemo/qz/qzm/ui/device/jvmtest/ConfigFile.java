package com.vemo.qz.qzm.ui.device.jvmtest;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * The driver reads etc/Zt7310Driver.ini below the current directory; each test class runs
 * in a working directory of its own, so it writes the file it needs there.
 */
public final class ConfigFile {
    public static final Path PATH = Paths.get("etc", "Zt7310Driver.ini");

    /** A section with the sequences that the tests expect, in hex as they are sent. */
    public static final String STANDARD = String.join("\n",
            "[TEST]",
            "回车=\\r",                 // 0D
            "换行=\\n",                 // 0A
            "退纸=\\x0C",               // 0C
            "倍高=\\0033w1",            // 1B 77 31
            "黑体=\\0033E",             // 1B 45
            "普通字体=\\x1BF",          // 1B 46
            "设置列距1/180=\\x1B 0",    // 1B 20 30
            "设置行距=\\00333",         // 1B 33
            "倍宽=\\x1BW1",             // 1B 57 31
            "取消倍宽=\\x1BW0",         // 1B 57 30
            "取消倍高=\\x1Bw0",         // 1B 77 30
            "取消黑体=\\x1BF",          // 1B 46
            "总清=\\x1B@",              // 1B 40
            "水平压缩=\\x1B!",          // 1B 21, sent as four bytes
            "货币符号编码=￥",          // A3 A4
            "",
            "[DOLLAR]",
            "黑体=\\x1BG",              // 1B 47
            "货币符号编码=$",
            "");

    private ConfigFile() {}

    public static void write(String text) throws IOException {
        Files.createDirectories(PATH.getParent());
        Files.write(PATH, Bytes.gbk(text));
    }
}
