package zt7310.tool.common;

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
}
