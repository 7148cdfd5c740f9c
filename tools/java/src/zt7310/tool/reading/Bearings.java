package zt7310.tool.reading;

import java.util.ArrayDeque;
import java.util.function.Consumer;
import zt7310.tool.common.Hex;

/**
 * Whether the reading still knows where it is. Data that no command explains, read on as
 * text, would fill pages with stray characters; so past a small run of pieces that are
 * unknown commands or bytes nothing explains, the reading is lost: it says where, and
 * nothing from there on is drawn. Pieces are handed on to be drawn only once WINDOW newer
 * ones have come (or the job ended), as the place where the reading lost its way can lie
 * that far back.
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
    /** Where the first of the pieces not understood starts, once the reading is lost. */
    private long lostAt;
    private String lost;
    /** The pieces not yet handed on, oldest first, with where each starts in the job. */
    private final ArrayDeque<Token> held = new ArrayDeque<>();
    private final ArrayDeque<Long> heldAt = new ArrayDeque<>();

    /**
     * Takes the next piece, at in the job, and hands to draw the pieces now read with
     * confidence; once the reading is lost, the pieces from where it lost its way are
     * dropped and nothing more is handed on.
     */
    public void piece(byte[] bytes, Token token, long at, Consumer<Token> draw) {
        if (lost != null) return;
        held.add(token);
        heldAt.add(at);
        if (!piece(bytes, token, at)) {
            long from = lostAt;
            while (!held.isEmpty() && heldAt.peek() < from) {
                heldAt.poll();
                draw.accept(held.poll());
            }
            held.clear();
            heldAt.clear();
            return;
        }
        while (held.size() > WINDOW) {
            heldAt.poll();
            draw.accept(held.poll());
        }
    }

    /** The job ended: the pieces still held are handed to draw, unless the reading is lost. */
    public void end(Consumer<Token> draw) {
        if (lost == null) {
            for (Token token : held) draw.accept(token);
        }
        held.clear();
        heldAt.clear();
    }

    /** Takes the next piece, at in the job; false once the reading is lost (from this piece on). Nothing is held. */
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
        lostAt = first;
        int shown = Math.min(token.end - token.start, BYTES_SHOWN);
        lost = "the reading lost its way at byte " + first + ": " + strays + " of " + WINDOW
                + " pieces there are bytes no command explains (the last at byte " + at + ": "
                + Hex.of(java.util.Arrays.copyOfRange(bytes, token.start, token.start + shown))
                + (shown < token.end - token.start ? " ..." : "") + "); nothing after it is drawn";
        return false;
    }

    /** Where the first of the pieces not understood starts, once the reading is lost. */
    long lostAt() {
        return lostAt;
    }

    /** Why the reading stopped, or null while it knows where it is. */
    public String lost() {
        return lost;
    }
}
