package zt7310.tool.driver;

import java.util.Arrays;
import zt7310.tool.common.Gbk;
import zt7310.tool.common.ToolError;

/** The sequences of one section, as the library's loader fills them from the configuration. */
public final class Section {
    private final byte[][] keys;
    private final byte[][] buffers;

    private Section(byte[][] keys, byte[][] buffers) {
        this.keys = keys;
        this.buffers = buffers;
    }

    /**
     * Loads the section from etc/Zt7310Driver.ini; the caller has made sure it exists. When
     * the loader refuses it (a section without a key of the driver), the loader's console
     * line, decoded, says why.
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
        if (buffers == null) {
            int end = console.length;
            while (end > 0 && (console[end - 1] == '\n' || console[end - 1] == '\r')) end--;
            String why = Gbk.show(Arrays.copyOf(console, end));
            throw ToolError.unusable("the driver cannot load section [" + name + "]" + (why.isEmpty() ? "" : ": " + why));
        }
        return new Section(Inspector.keys(), buffers);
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
