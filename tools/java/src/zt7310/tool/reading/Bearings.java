package zt7310.tool.reading;

import zt7310.tool.common.Hex;

/**
 * Whether the reading still knows where it is. Data that no command explains, read on as
 * text, would fill pages with stray characters; so past a small run of pieces that are
 * unknown commands or bytes nothing explains, the reading is lost: it says where, and what
 * follows is not drawn.
 */
public final class Bearings {
    /** Pieces looked back over, and how many of them not understood make the reading lost. */
    static final int WINDOW = 64;
    static final int LOST = 12;
    private static final int BYTES_SHOWN = 16;

    private final boolean[] stray = new boolean[WINDOW];
    private final long[] starts = new long[WINDOW];
    private int next;
    private int strays;
    private String lost;

    /** Takes the next piece, at in the job; false once the reading is lost (from this piece on). */
    public boolean piece(byte[] bytes, Token token, long at) {
        if (lost != null) return false;
        boolean unknown = token.effect == Effect.UNEXPLAINED || token.effect == Effect.UNKNOWN_COMMAND;
        if (stray[next]) strays--;
        stray[next] = unknown;
        starts[next] = at;
        next = (next + 1) % WINDOW;
        if (!unknown) return true;
        strays++;
        if (strays < LOST) return true;
        long first = at;
        for (int k = 0; k < WINDOW; k++) {
            if (stray[k]) first = Math.min(first, starts[k]);
        }
        int shown = Math.min(token.end - token.start, BYTES_SHOWN);
        lost = "the reading lost its way at byte " + first + ": " + strays + " of " + WINDOW
                + " pieces there are bytes no command explains (the last at byte " + at + ": "
                + Hex.of(java.util.Arrays.copyOfRange(bytes, token.start, token.start + shown))
                + (shown < token.end - token.start ? " ..." : "") + "); nothing after it is drawn";
        return false;
    }

    /** Why the reading stopped, or null while it knows where it is. */
    public String lost() {
        return lost;
    }
}
