package zt7310.tool.driver;

/**
 * The configuration file seen through the library's own section reader, escape decoder
 * and sequence loader (libZt7310Inspect, built from the same code as the driver). Like
 * the driver, it reads etc/Zt7310Driver.ini below the current directory. Its sequence
 * table is its own: loading here changes nothing in the driver.
 */
public final class Inspector {
    static {
        System.loadLibrary("Zt7310Inspect");
    }

    /** What the reader did, line by line; line numbers count from 1. */
    public interface Lines {
        /** A line that the search for a section takes as a section header. */
        void header(int line, byte[] name);

        /** A line stored as an entry of the section read; text as read, line end included. */
        void entry(int line, byte[] key, byte[] value, byte[] text);
    }

    /** Kinds of {@link Escapes#escape} reports. */
    public static final int SKIPPED = 0;
    public static final int CUT_SHORT = 1;
    public static final int NON_DIGIT = 2;
    public static final int DROPPED = 3;

    /** What the decoder did with a value. */
    public interface Escapes {
        /**
         * An escape that did not give one byte from all its characters: value[offset..offset+length)
         * are its characters, position its output byte (from 0).
         */
        void escape(int kind, int offset, int length, int position);
    }

    private Inspector() {}

    /** The keys of slots 0..34 (GBK bytes), then the key of the currency code. */
    public static native byte[][] keys();

    /** Reads the whole file as the search for a section no header names: every header line is reported. */
    public static native void searchHeaders(Lines lines);

    /** Reads the section as the driver does; false when no header names it. */
    public static native boolean readSection(byte[] section, Lines lines);

    /** Decodes a value into a cleared sequence as the loader does; the 127 bytes of the sequence. */
    public static native byte[] decode(byte[] value, Escapes escapes);

    /**
     * Loads the section as readCfg does: slots 0..34, then the currency code, each the 127
     * bytes of its buffer; null when the section cannot be read.
     */
    public static native byte[][] load(byte[] section);

    /** The keywords, names and codes in the same order. */
    static native String[] keywordNames();

    static native int[] keywordCodes();

    /** The codes of the keywords that send nothing and change nothing (a number they take is only checked). */
    static native int[] silentKeywords();

    /** Fields per step in {@link #read}. */
    static final int STEP_FIELDS = 7;

    /**
     * The command read as the driver reads it (up to its first 00 byte), STEP_FIELDS
     * ints per step: the keyword's code (-1 for no keyword), its token's start and end, the
     * argument's status (0, -2 missing, -3 not a number), the argument token's start and end
     * (-1 when it has none), and the argument's value.
     */
    static native int[] read(byte[] command);

    /** The result of execute in words, or null for a code the interpreter does not give. */
    static native String resultMeaning(int result);

    /** The keywords that send a slot, and how; empty when none does. */
    static native String sentBy(int slot);

    /**
     * The slots with a role of their own: the number of loaded slots, carriage return, line
     * feed, eject, column spacing, line spacing, reset, compress; then how many bytes
     * COMPRESS sends and how many bytes of its slot CPI sends before its digits.
     */
    static native int[] slotLayout();

    /** The interpreter's own bytes: one line forward, reverse feeding on, one line back, reverse feeding off, '$'. */
    static native byte[][] fixedSequences();
}
