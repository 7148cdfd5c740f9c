package zt7310.tool.common;

import java.util.ArrayList;
import java.util.List;

/** Bytes as hex pairs; a run of four or more equal bytes is written once with its count. */
public final class Hex {
    private static final int RUN = 4;

    private Hex() {}

    public static String of(byte[] bytes) {
        return of(bytes, 0, bytes.length);
    }

    public static String of(byte[] bytes, int from, int to) {
        StringBuilder hex = new StringBuilder();
        for (int i = from; i < to;) {
            int run = i + 1;
            while (run < to && bytes[run] == bytes[i]) run++;
            if (hex.length() > 0) hex.append(' ');
            if (run - i >= RUN) {
                hex.append(String.format("%02X×%d", bytes[i] & 0xFF, run - i));
                i = run;
            } else {
                hex.append(String.format("%02X", bytes[i] & 0xFF));
                i++;
            }
        }
        return hex.toString();
    }

    /** Hex of {@link #of} cut into lines of at most width characters, between pairs. */
    public static List<String> lines(String hex, int width) {
        List<String> lines = new ArrayList<>();
        StringBuilder line = new StringBuilder();
        for (String pair : hex.split(" ")) {
            if (line.length() > 0 && line.length() + 1 + pair.length() > width) {
                lines.add(line.toString());
                line.setLength(0);
            }
            if (line.length() > 0) line.append(' ');
            line.append(pair);
        }
        lines.add(line.toString());
        return lines;
    }

    /**
     * A piece of bytes as annotated hex: its hex in lines of at most width characters, the
     * first padded to width and followed by what the piece means.
     */
    public static List<String> annotated(byte[] bytes, int from, int to, int width, String meaning) {
        return annotated(bytes, from, to, false, width, meaning);
    }

    /** As {@link #annotated(byte[], int, int, int, String)}; elided: the piece goes on past to, shown as "...". */
    public static List<String> annotated(byte[] bytes, int from, int to, boolean elided, int width, String meaning) {
        List<String> lines = lines(of(bytes, from, to) + (elided ? " ..." : ""), width);
        lines.set(0, Width.pad(lines.get(0), width) + "  " + meaning);
        return lines;
    }
}
