package zt7310.tool.common;

import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CharsetEncoder;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.BitSet;
import java.util.function.Supplier;

/**
 * GBK as the printer and the configuration file use it: one byte below 80 for ASCII,
 * two bytes (a lead byte 81..FE, then a byte 40..FE other than 7F) for any other character.
 */
public final class Gbk {
    public static final Charset CHARSET = Charset.forName("GBK");
    // A decoder keeps state while it decodes: one per thread, as the virtual printer reads
    // several jobs at once.
    private static final ThreadLocal<CharsetDecoder> DECODER = ThreadLocal.withInitial(() -> CHARSET.newDecoder()
            .onMalformedInput(CodingErrorAction.REPORT).onUnmappableCharacter(CodingErrorAction.REPORT));
    private static final ThreadLocal<CharsetEncoder> ENCODER = ThreadLocal.withInitial(() -> CHARSET.newEncoder()
            .onMalformedInput(CodingErrorAction.REPORT).onUnmappableCharacter(CodingErrorAction.REPORT));

    private static boolean isAscii(String text) {
        for (int i = 0; i < text.length(); i++) {
            if (text.charAt(i) >= 0x80) return false;
        }
        return true;
    }

    /** The two-byte characters GBK has, by lead byte and trail byte: found once, as the printer reads many. */
    private static final BitSet PAIRS = pairs();

    private Gbk() {}

    private static BitSet pairs() {
        BitSet pairs = new BitSet(1 << 16);
        byte[] pair = new byte[2];
        for (int lead = 0x81; lead < 0xFF; lead++) {
            for (int trail = 0x40; trail < 0xFF; trail++) {
                if (trail == 0x7F) continue;
                pair[0] = (byte) lead;
                pair[1] = (byte) trail;
                if (decodes(pair, 0, 2)) pairs.set((lead << 8) | trail);
            }
        }
        return pairs;
    }

    /** The text as GBK bytes; a character GBK lacks is an error naming what holds it. */
    public static byte[] encode(String text, String what) {
        return encode(text, () -> what);
    }

    /** As encode(text, what), with what told only when it is needed: the message of the error. */
    public static byte[] encode(String text, Supplier<String> what) {
        if (isAscii(text)) return text.getBytes(StandardCharsets.US_ASCII);
        try {
            // An array behind the characters lets the encoder take its fast path.
            ByteBuffer bytes = ENCODER.get().reset().encode(CharBuffer.wrap(text.toCharArray()));
            byte[] result = new byte[bytes.remaining()];
            bytes.get(result);
            return result;
        } catch (CharacterCodingException e) {
            throw ToolError.unusable(what.get() + " holds a character that GBK cannot encode: " + text);
        }
    }

    /**
     * Length of the character that starts at bytes[i] (reading no further than end): 1 for a
     * byte below 80, 2 for a valid two-byte character, 0 when bytes[i] starts none.
     */
    public static int charLength(byte[] bytes, int i, int end) {
        int lead = bytes[i] & 0xFF;
        if (lead < 0x80) return 1;
        if (lead == 0x80 || lead == 0xFF || i + 1 >= end) return 0;
        int trail = bytes[i + 1] & 0xFF;
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return 0;
        return PAIRS.get((lead << 8) | trail) ? 2 : 0;
    }

    /** The character of length 1 or 2 at bytes[i]. */
    public static String charAt(byte[] bytes, int i, int length) {
        return new String(bytes, i, length, CHARSET);
    }

    /** Index of the first byte that starts no valid character, or -1. */
    public static int firstInvalid(byte[] bytes) {
        for (int i = 0; i < bytes.length;) {
            int length = charLength(bytes, i, bytes.length);
            if (length == 0) return i;
            i += length;
        }
        return -1;
    }

    /** The bytes as text for a person: invalid bytes and control bytes as \xNN. */
    public static String show(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < bytes.length;) {
            int length = charLength(bytes, i, bytes.length);
            int b = bytes[i] & 0xFF;
            if (length == 0 || (length == 1 && (b < 0x20 || b == 0x7F))) {
                text.append(String.format("\\x%02X", b));
                i++;
            } else {
                text.append(charAt(bytes, i, length));
                i += length;
            }
        }
        return text.toString();
    }

    private static boolean decodes(byte[] bytes, int i, int length) {
        try {
            DECODER.get().reset().decode(ByteBuffer.wrap(bytes, i, length));
            return true;
        } catch (CharacterCodingException e) {
            return false;
        }
    }
}
