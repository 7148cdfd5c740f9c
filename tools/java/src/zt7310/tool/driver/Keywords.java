package zt7310.tool.driver;

import java.util.BitSet;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;

/** The driver's command keywords, as the library's table holds them. */
public final class Keywords {
    private static final String[] NAMES = Inspector.keywordNames();
    private static final int[] CODES = Inspector.keywordCodes();
    private static final Map<Integer, String> BY_CODE = new HashMap<>();
    private static final BitSet SILENT = new BitSet();

    static {
        for (int i = 0; i < NAMES.length; i++) BY_CODE.put(CODES[i], NAMES[i]);
        for (int code : Inspector.silentKeywords()) SILENT.set(code);
    }

    private Keywords() {}

    /** The code of a keyword the driver has. */
    public static int code(String keyword) {
        for (int i = 0; i < NAMES.length; i++) {
            if (NAMES[i].equals(keyword)) return CODES[i];
        }
        throw new IllegalStateException("the driver has no keyword " + keyword);
    }

    /** The keyword of a code, or null. */
    public static String name(int code) {
        return BY_CODE.get(code);
    }

    /** Whether the driver sends nothing and changes nothing for the keyword (a number it takes is only checked). */
    public static boolean sendsNothing(int code) {
        return code >= 0 && SILENT.get(code);
    }

    /** The keyword a token most likely meant: the same letters in another case, else the closest spelling. */
    public static String nearest(String token) {
        String best = null;
        int bestDistance = Integer.MAX_VALUE;
        String upper = token.toUpperCase(Locale.ROOT);
        for (String name : NAMES) {
            int distance = name.equals(upper) ? 0 : 1 + distance(upper, name);
            if (distance < bestDistance) {
                best = name;
                bestDistance = distance;
            }
        }
        return best;
    }

    /** Edits (insert, delete, replace, swap of neighbours) that turn a into b. */
    private static int distance(String a, String b) {
        int[][] d = new int[a.length() + 1][b.length() + 1];
        for (int i = 0; i <= a.length(); i++) d[i][0] = i;
        for (int j = 0; j <= b.length(); j++) d[0][j] = j;
        for (int i = 1; i <= a.length(); i++) {
            for (int j = 1; j <= b.length(); j++) {
                int cost = a.charAt(i - 1) == b.charAt(j - 1) ? 0 : 1;
                d[i][j] = Math.min(Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1), d[i - 1][j - 1] + cost);
                if (i > 1 && j > 1 && a.charAt(i - 1) == b.charAt(j - 2) && a.charAt(i - 2) == b.charAt(j - 1)) {
                    d[i][j] = Math.min(d[i][j], d[i - 2][j - 2] + 1);
                }
            }
        }
        return d[a.length()][b.length()];
    }
}
