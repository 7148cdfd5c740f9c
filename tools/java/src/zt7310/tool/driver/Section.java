package zt7310.tool.driver;

import java.util.Arrays;
import zt7310.tool.common.Gbk;

/** The sequences of one section, as the library's loader fills them from the configuration. */
public final class Section {
    private final byte[][] keys;
    private final byte[][] buffers;
    private final String refusal;

    private Section(byte[][] keys, byte[][] buffers, String refusal) {
        this.keys = keys;
        this.buffers = buffers;
        this.refusal = refusal;
    }

    /**
     * Loads the section from etc/Zt7310Driver.ini as readCfg does; the caller has made sure
     * that it exists. One the loader refuses (its entries hold no key of the driver: a file
     * saved as UTF-8) loads nothing, so every slot is empty, and {@link #refusal} says why
     * in the loader's own words, its console line decoded, which is kept off the tool's.
     */
    public static Section load(String name) {
        byte[] encoded = Gbk.encode(name, "the section name");
        boolean capturing = Console.begin();
        byte[][] buffers;
        byte[] console = {};
        try {
            buffers = Inspector.load(encoded);
        } finally {
            if (capturing) console = Console.end();
        }
        byte[][] keys = Inspector.keys();
        if (buffers != null) return new Section(keys, buffers, null);
        int end = console.length;
        while (end > 0 && (console[end - 1] == '\n' || console[end - 1] == '\r')) end--;
        String why = Gbk.show(Arrays.copyOf(console, end));
        return new Section(keys, new byte[keys.length][0],
                "the driver cannot load section [" + name + "]" + (why.isEmpty() ? "" : ": " + why));
    }

    /** Why the loader refused the section, or null when it loaded it. */
    public String refusal() {
        return refusal;
    }

    /** The key of a slot (0..34) or, for slot 35, of the currency code, as text. */
    public String key(int slot) {
        return Gbk.show(keys[slot]);
    }

    /** What a keyword sending the slot writes: its bytes up to the first 00. */
    public byte[] sent(int slot) {
        return upToFirstZero(buffers[slot]);
    }

    /** The bytes the slot holds, up to its last byte other than 00. */
    public byte[] stored(int slot) {
        byte[] buffer = buffers[slot];
        int end = buffer.length;
        while (end > 0 && buffer[end - 1] == 0) end--;
        return Arrays.copyOf(buffer, end);
    }

    /** The first bytes of a slot as they stand, 00 bytes included. */
    public byte[] prefix(int slot, int length) {
        return Arrays.copyOf(buffers[slot], length);
    }

    /** The currency code, which replaces each '$' of a text. */
    public byte[] currency() {
        return upToFirstZero(buffers[Slots.COUNT]);
    }

    private static byte[] upToFirstZero(byte[] buffer) {
        int end = 0;
        while (end < buffer.length && buffer[end] != 0) end++;
        return Arrays.copyOf(buffer, end);
    }
}
