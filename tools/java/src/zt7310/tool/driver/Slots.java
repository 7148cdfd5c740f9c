package zt7310.tool.driver;

/**
 * The sequence slots as the library lays them out: how many the configuration fills, those
 * with a role of their own, which keywords send each, and the bytes the interpreter sends
 * of its own. All of it is asked of the library once.
 */
public final class Slots {
    private static final int[] LAYOUT = Inspector.slotLayout();
    private static final byte[][] FIXED = Inspector.fixedSequences();

    /** Slots 0..COUNT-1 are loaded from the configuration; the currency code comes after them. */
    public static final int COUNT = LAYOUT[0];
    public static final int CARRIAGE_RETURN = LAYOUT[1];
    public static final int LINE_FEED = LAYOUT[2];
    public static final int EJECT = LAYOUT[3];
    public static final int COLUMN_SPACING = LAYOUT[4];
    public static final int LINE_SPACING = LAYOUT[5];
    public static final int RESET = LAYOUT[6];
    public static final int COMPRESS = LAYOUT[7];
    /** COMPRESS always sends this many bytes of its slot, 00 bytes included. */
    public static final int COMPRESS_LENGTH = LAYOUT[8];
    /** CPI sends this many bytes of its slot, then its argument in decimal digits. */
    public static final int COLUMN_SPACING_PREFIX = LAYOUT[9];

    private static final String[] SENT_BY = new String[COUNT];

    static {
        for (int slot = 0; slot < COUNT; slot++) SENT_BY[slot] = Inspector.sentBy(slot);
    }

    private Slots() {}

    /** The keywords that send the slot; empty when none does. */
    public static String sentBy(int slot) {
        return SENT_BY[slot];
    }

    /** Bytes the interpreter sends for absolute row moves: one line forward. */
    public static byte[] forwardLine() {
        return FIXED[0].clone();
    }

    public static byte[] reverseFeedOn() {
        return FIXED[1].clone();
    }

    public static byte[] reverseLine() {
        return FIXED[2].clone();
    }

    public static byte[] reverseFeedOff() {
        return FIXED[3].clone();
    }

    /** What a '$' of a text becomes when the currency code is "$". */
    public static byte[] dollar() {
        return FIXED[4].clone();
    }
}
