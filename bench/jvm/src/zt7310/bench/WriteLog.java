package zt7310.bench;

import com.vemo.qz.qzm.ui.device.Zt7310;
import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;

/**
 * Runs a fixed, seeded corpus of requests through the driver and prints every call it makes
 * on the port and every answer it gives, one line each. Two builds of the library that
 * print the same log send the same bytes in the same write calls: a change made for speed
 * is checked by comparing the logs of the library before and after it. Runs in a working
 * directory of its own, like the benchmarks.
 *
 * <p>Usage: WriteLog [requests] (default 40000, a log of about 100 MB).
 */
public final class WriteLog {
    private static final String[] KEYWORDS = {
        "CR", "LF", "FF", "DUHEIGHT", "BOLDFONT", "NORMFONT", "CPI", "LPI", "TOPMARGIN", "PAGELEN", "ABSROW",
        "RLTROW", "ABSCOL", "RLTCOL", "PAUSE", "NOPAUSE", "PAGDETECT", "NOPAGDETECT", "DUWIDTH", "NODUWIDTH",
        "NODUHEIGHT", "DUHEIGHTWIDTH", "NODUHEIGHTWIDTH", "NOBOLDFONT", "TRIWIDTH", "NOTRIWIDTH", "UNDERLINE",
        "NOUNDERLINE", "INP", "COMPRESS", "NOGBK",
    };
    /** Sections that differ where the driver's output depends on them. */
    private static final String[][] SECTIONS = {
        {"YUAN", "货币符号编码=￥"},
        {"DOLLAR", "货币符号编码=$"},
        {"NONE", "设置列距1/180=\\x1B\\x20"},
        {"LONG", "货币符号编码=EUR-EURO-\\x00X", "设置行距=" + "\\x1B".repeat(130), "水平压缩=\\x1B"},
        {"ZEROS", "货币符号编码=\\xA3", "黑体=\\x1B\\0000E", "回车=", "换行=\\x0A\\x0D"},
    };

    private WriteLog() {}

    /** Logs every call; throws from write when told to, as a failing line would. */
    static final class LoggingPort implements Zt7310Port {
        final PrintStream out;
        int throwOnWrite;  // the write (counting from 1) that throws; 0 for none
        int writes;
        int statusAnswer;

        LoggingPort(PrintStream out) {
            this.out = out;
        }

        @Override public int getVersion(byte[] buffer) { out.println("getVersion"); return 0; }
        @Override public int getInformation(byte[] buffer) { out.println("getInformation"); return 0; }
        @Override public byte open(byte port) { out.println("open " + port); return 0; }
        @Override public int close(byte port) { out.println("close " + port); return 0; }
        @Override public int clear(byte port) { out.println("clear " + port); return 0; }
        @Override public int read(byte port, byte[] buffer, int offset, int length) { out.println("read"); return 0; }

        @Override
        public int write(byte port, byte[] data, int length) {
            StringBuilder line = new StringBuilder("write ").append(port).append(' ').append(length).append(':');
            for (byte b : data) line.append(String.format(" %02X", b & 0xFF));
            out.println(line);
            if (++writes == throwOnWrite) throw new IllegalStateException("write " + writes + " fails");
            return length;
        }

        @Override
        public int getPTermsStatus(byte port, int query) {
            out.println("status " + port + " " + query);
            return statusAnswer;
        }
    }

    public static void main(String[] args) throws IOException {
        int requests = args.length > 0 ? Integer.parseInt(args[0]) : 40_000;
        PrintStream out = new PrintStream(new java.io.FileOutputStream(java.io.FileDescriptor.out), false, "UTF-8");
        writeSections();
        Random random = new Random(7310);
        Zt7310 driver = new Zt7310();
        LoggingPort port = new LoggingPort(out);
        out.println("initialize " + driver.initialize(port, (byte) 35, 0));
        for (int i = 0; i < requests; i++) {
            if (i % 5000 == 0) {
                String section = SECTIONS[(i / 5000) % SECTIONS.length][0];
                out.println("readCfg " + section + " " + driver.readCfg(section.getBytes(StandardCharsets.US_ASCII)));
            }
            byte[] command = command(random);
            byte[] text = text(random);
            port.writes = 0;
            port.throwOnWrite = random.nextInt(50) == 0 ? 1 + random.nextInt(4) : 0;
            out.println("execute " + hex(command) + " | " + text.length + " bytes");
            try {
                out.println("result " + driver.execute(command, text, 0, null, null));
            } catch (IllegalStateException thrown) {
                out.println("thrown " + thrown.getMessage());
            }
        }
        out.println("release " + driver.release());
        out.flush();
    }

    private static void writeSections() throws IOException {
        List<String> lines = new ArrayList<>();
        for (String[] section : SECTIONS) {
            lines.add("[" + section[0] + "]");
            List<String> overrides = Arrays.asList(section).subList(1, section.length);
            for (String entry : ConfigFiles.ENTRIES) {
                String key = entry.substring(0, entry.indexOf('=') + 1);
                String replaced = entry;
                for (String override : overrides) {
                    if (override.startsWith(key)) replaced = override;
                }
                lines.add(replaced);
            }
            lines.add("");
        }
        ConfigFiles.write(lines);
    }

    private static byte[] command(Random random) {
        StringBuilder command = new StringBuilder();
        int tokens = random.nextInt(12);
        for (int t = 0; t < tokens; t++) {
            command.append(" ".repeat(random.nextInt(10) == 0 ? 0 : 1 + random.nextInt(random.nextInt(8) == 0 ? 3 : 1)));
            int kind = random.nextInt(20);
            if (kind < 13) {
                command.append(KEYWORDS[random.nextInt(KEYWORDS.length)]);
            } else if (kind < 17) {
                command.append(number(random));
            } else if (kind == 17) {
                String keyword = KEYWORDS[random.nextInt(KEYWORDS.length)];
                command.append(random.nextBoolean() ? keyword.toLowerCase() : keyword.substring(1) + keyword.charAt(0));
            } else if (kind == 18) {
                char[] junk = new char[1 + random.nextInt(17)];
                for (int c = 0; c < junk.length; c++) junk[c] = (char) ('A' + random.nextInt(26));
                command.append(junk);
            } else {
                command.append(random.nextBoolean() ? "\r\n" : "\u00A3\u00A4");
            }
        }
        if (random.nextInt(8) == 0) command.append(' ');
        return command.toString().getBytes(StandardCharsets.ISO_8859_1);
    }

    private static String number(Random random) {
        switch (random.nextInt(8)) {
            case 0: return Integer.toString(random.nextInt(300));
            case 1: return Long.toString((random.nextLong() >>> 1) % 10_000_000_000L);
            case 2: return "00" + random.nextInt(99);
            case 3: return "-" + random.nextInt(10);
            case 4: return random.nextInt(9) + "a";
            default: return Integer.toString(random.nextInt(130));
        }
    }

    private static byte[] text(Random random) {
        int[] sizes = {0, 1, 16, 100, 1024, 1025, 4096, 4097, 8200};
        int size = random.nextInt(4) == 0 ? sizes[random.nextInt(sizes.length)] : random.nextInt(120);
        byte[] text = new byte[size];
        int dollars = random.nextInt(4);
        for (int i = 0; i < size; i++) {
            int pick = random.nextInt(100);
            if (dollars == 3 || pick < dollars * 5) {
                text[i] = '$';
            } else if (pick == 99 && random.nextInt(20) == 0) {
                text[i] = 0;
            } else {
                text[i] = (byte) (pick < 90 ? 'A' + random.nextInt(26) : 0x80 + random.nextInt(128));
            }
        }
        return text;
    }

    private static String hex(byte[] bytes) {
        StringBuilder hex = new StringBuilder();
        for (byte b : bytes) hex.append(String.format("%02X", b & 0xFF));
        return hex.toString();
    }
}
