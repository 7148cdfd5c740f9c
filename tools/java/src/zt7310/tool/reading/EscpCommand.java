package zt7310.tool.reading;

/**
 * One command of the standard command set: the bytes that introduce it, how many bytes
 * follow them, its name in the listings, and what it does to the printer and to the
 * reading of the text after it.
 */
public final class EscpCommand {
    /** A length rule's answer when the bytes at hand do not yet tell the command's length. */
    public static final int NEED_MORE = -1;

    /** How many bytes follow the command's own (its parameters and data). */
    @FunctionalInterface
    public interface Length {
        /**
         * The bytes after the introducing ones, for the parameters starting at bytes[from];
         * bytes up to `available` may be looked at. NEED_MORE when they do not suffice.
         */
        int after(byte[] bytes, int from, int available);
    }

    /** The command's name with its parameters, for the transcript and the listings. */
    @FunctionalInterface
    public interface Naming {
        String name(Parameters p);
    }

    /** What the command does to the page. */
    @FunctionalInterface
    public interface Action {
        void apply(SheetPrinter printer, Parameters p);
    }

    /** What the command changes in how the bytes after it are read as text. */
    @FunctionalInterface
    public interface Reading {
        void apply(CharacterTables tables, Parameters p);
    }

    /** The bytes after a command's own, copied out of the write or stream they came in. */
    public static final class Parameters {
        private final byte[] bytes;

        public Parameters(byte[] bytes) {
            this.bytes = bytes;
        }

        public int count() {
            return bytes.length;
        }

        /** The i-th byte, 0..255. */
        public int at(int i) {
            return bytes[i] & 0xFF;
        }

        /** The little-endian 16-bit number at i, 0..65535. */
        public int word(int i) {
            return at(i) | at(i + 1) << 8;
        }

        /** The little-endian 16-bit number at i, signed. */
        public int signedWord(int i) {
            return (short) word(i);
        }

        /** The little-endian 32-bit number at i, signed. */
        public int signedLong(int i) {
            return word(i) | word(i + 2) << 16;
        }

        /** A parenthesised command's data: the bytes after its two length bytes, no more than they say. */
        public Parameters body() {
            if (bytes.length < 2) return new Parameters(new byte[0]);
            int length = Math.min(word(0), bytes.length - 2);
            return new Parameters(java.util.Arrays.copyOfRange(bytes, 2, 2 + length));
        }

        /** The bytes from i on. */
        public byte[] from(int i) {
            byte[] rest = new byte[bytes.length - i];
            System.arraycopy(bytes, i, rest, 0, rest.length);
            return rest;
        }

        /** Whether a switch parameter is on: 1 or '1' (and, as printers take it, any odd byte). */
        public boolean on(int i) {
            return (at(i) & 1) == 1;
        }
    }

    public final byte[] bytes;
    public final Length length;
    final Naming naming;
    final Action action;
    final Reading reading;
    /** Bytes of the parameters shown in the listings; the rest (bit-image data) is elided. */
    final int listed;

    EscpCommand(byte[] bytes, Length length, int listed, Naming naming, Action action, Reading reading) {
        this.bytes = bytes;
        this.length = length;
        this.listed = listed;
        this.naming = naming;
        this.action = action;
        this.reading = reading;
    }

    public String name(Parameters p) {
        return naming.name(p);
    }
}
