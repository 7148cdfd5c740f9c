package zt7310.bench;

import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The configuration file that the driver reads, etc/Zt7310Driver.ini below the current
 * directory, written in GBK: the section of the execute measurements, and files of a given
 * number of lines whose last section is the one to load.
 */
final class ConfigFiles {
    static final Path PATH = Paths.get("etc", "Zt7310Driver.ini");
    static final Charset GBK = Charset.forName("GBK");

    /** A full set of entries for a 24-pin printer, one key per sequence slot and the currency. */
    static final List<String> ENTRIES = Arrays.asList(
            "回车=\\r",
            "换行=\\n",
            "退纸=\\x0C",
            "倍高=\\x1Bw1",
            "黑体=\\x1BE",
            "普通字体=\\x1BF\\x1BH\\x1BP",
            "设置列距1/180=\\x1B\\x20\\x30",
            "设置行距=\\x1B3",
            "设页顶距=\\x1B(c",
            "设定页长=\\x1BC",
            "绝对行定位=\\x1B(V",
            "相对行定位=\\x1B(v",
            "绝对列定位=\\x1B$",
            "相对列定位=\\x1B\\\\",
            "暂时关闭辅口=\\x13",
            "取消暂时关闭辅口=\\x11",
            "置检测纸边标志=\\x1B9",
            "取消置检测纸边标志=\\x1B8",
            "倍宽=\\x1BW1",
            "取消倍宽=\\x1BW0",
            "取消倍高=\\x1Bw0",
            "倍高倍宽=\\x1Bw1\\x1BW1",
            "取消倍高倍宽=\\x1Bw0\\x1BW0",
            "取消黑体=\\x1BF",
            "总清=\\x1B@",
            "赋予自动操作=\\x1B\\x194",
            "设置KORALDEN方式=\\x1C&",
            "设置操作员请求=\\x07",
            "三倍宽=\\x1CW\\x03",
            "取消三倍宽=\\x1CW0",
            "下划线=\\x1B-1",
            "取消下划线=\\x1B-0",
            "初始化操作=\\x1B@\\x1B2",
            "等待进纸=\\x1B\\x191",
            "水平压缩=\\x1B!\\x04",
            "货币符号编码=￥");

    private static final String BOLD_KEY = "黑体=";

    private ConfigFiles() {}

    /** A file holding the one section name. */
    static void writeSection(String name) throws IOException {
        List<String> lines = new ArrayList<>();
        lines.add("[" + name + "]");
        lines.addAll(ENTRIES);
        write(lines);
    }

    /**
     * A file of exactly lineCount lines: a comment, sections of other names, and at its end
     * the section name, so that loading it reads the whole file. That section's bold
     * sequence is ESC E followed by marker, so that a load of it can be told from others.
     */
    static void writeLines(int lineCount, String name, String marker) throws IOException {
        final int sectionLines = 1 + ENTRIES.size();
        List<String> lines = new ArrayList<>(lineCount);
        int others = (lineCount - sectionLines) / (sectionLines + 1);
        int comments = lineCount - sectionLines - others * (sectionLines + 1);
        for (int i = 0; i < comments; i++) lines.add("; printer sequences, one section per printer model");
        for (int i = 0; i < others; i++) {
            lines.add(String.format("[MODEL%05d]", i));
            lines.addAll(ENTRIES);
            lines.add("");
        }
        lines.add("[" + name + "]");
        for (String entry : ENTRIES) lines.add(entry.startsWith(BOLD_KEY) ? BOLD_KEY + "\\x1BE" + marker : entry);
        if (lines.size() != lineCount) throw new IllegalStateException(lines.size() + " lines, not " + lineCount);
        write(lines);
    }

    static void write(List<String> lines) throws IOException {
        Files.createDirectories(PATH.getParent());
        Files.write(PATH, (String.join("\n", lines) + "\n").getBytes(GBK));
    }
}
