package zt7310.tool;

/**
 * The configuration file seen through the library's own section reader, escape decoder
 * and sequence loader (libZt7310Inspect, built from the same code as the driver). Like
 * the driver, it reads etc/Zt7310Driver.ini below the current directory. Its sequence
 * table is its own: loading here changes nothing in the driver.
 */
final class Inspector {
    static {
        System.loadLibrary("Zt7310Inspect");
    }

    /** What the reader did, line by line; line numbers count from 1. */
    interface Lines {
        /** A line that the search for a section takes as a section header. */
        void header(int line, byte[] name);

        /** A line stored as an entry of the section read; text as read, line end included. */
        void entry(int line, byte[] key, byte[] value, byte[] text);
    }

    /** Kinds of {@link Escapes#escape} reports. */
    static final int SKIPPED = 0;
    static final int CUT_SHORT = 1;
    static final int NON_DIGIT = 2;
    static final int DROPPED = 3;

    /** What the decoder did with a value. */
    interface Escapes {
        /**
         * An escape that did not give one byte from all its characters: value[offset..offset+length)
         * are its characters, position its output byte (from 0).
         */
        void escape(int kind, int offset, int length, int position);
    }

    private Inspector() {}

    /** The keys of slots 0..34 (GBK bytes), then the key of the currency code. */
    static native byte[][] keys();

    /** Reads the whole file as the search for a section no header names: every header line is reported. */
    static native void searchHeaders(Lines lines);

    /** Reads the section as the driver does; false when no header names it. */
    static native boolean readSection(byte[] section, Lines lines);

    /** Decodes a value into a cleared sequence as the loader does; the 127 bytes of the sequence. */
    static native byte[] decode(byte[] value, Escapes escapes);

    /**
     * Loads the section as readCfg does: slots 0..34, then the currency code, each the 127
     * bytes of its buffer; null when the section cannot be read.
     */
    static native byte[][] load(byte[] section);
}
