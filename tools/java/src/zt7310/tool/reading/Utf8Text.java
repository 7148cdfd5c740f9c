package zt7310.tool.reading;

/**
 * Whether a job's text looks like UTF-8, which this printer does not read (its text is GBK
 * or a code page's): every byte above 0x7F of the sample belongs to a well-formed UTF-8
 * sequence, and there are a few of them. GBK text and dot data seldom are so.
 */
public final class Utf8Text {
    private static final int FEWEST = 4;

    private Utf8Text() {}

    /** The UTF-8 sequences of two to four bytes in bytes[0, length), or 0 when any byte above 0x7F is not in one or they are too few. */
    public static int sequences(byte[] bytes, int length) {
        int sequences = 0;
        for (int i = 0; i < length;) {
            int b = bytes[i] & 0xFF;
            if (b < 0x80) {
                i++;
                continue;
            }
            int more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
            if (more < 0) return 0;
            if (i + more >= length) break;
            for (int k = 1; k <= more; k++) {
                if ((bytes[i + k] & 0xC0) != 0x80) return 0;
            }
            sequences++;
            i += more + 1;
        }
        return sequences >= FEWEST ? sequences : 0;
    }
}
