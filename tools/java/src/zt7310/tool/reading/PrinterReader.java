package zt7310.tool.reading;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import zt7310.tool.common.Gbk;
import zt7310.tool.driver.Section;
import zt7310.tool.driver.Slots;

/**
 * Reads what the printer receives as a printer loaded with the section would: the
 * section's own sequences, the fixed feed bytes, the dollar sign, and text in GBK. A
 * sequence is looked for within one write; the longest match wins, and of equal ones the
 * slot that a keyword sends.
 */
public final class PrinterReader {
    private static final int MAX_SPACING_DIGITS = 3;
    private static final int MAX_COLUMN_SPACING = 127;

    private static final class Pattern {
        final byte[] bytes;
        final Effect effect;
        final String printed;
        final String meaning;

        Pattern(byte[] bytes, Effect effect, String printed, String meaning) {
            this.bytes = bytes;
            this.effect = effect;
            this.printed = printed;
            this.meaning = meaning;
        }
    }

    private final List<Pattern> patterns = new ArrayList<>();
    private final byte[] columnSpacing;
    private final String columnSpacingKey;
    private final byte[] lineSpacing;
    private final String lineSpacingKey;
    /** Bytes past a piece's start that can decide what the piece is. */
    private final int lookahead;

    public PrinterReader(Section section) {
        // Slots that a keyword sends come first, so that they win a tie.
        for (boolean sent : new boolean[] {true, false}) {
            for (int slot = 0; slot < Slots.COUNT; slot++) {
                if (slot == Slots.COLUMN_SPACING || slot == Slots.LINE_SPACING) continue;
                if (Slots.sentBy(slot).isEmpty() == sent) continue;
                add(section.sent(slot), PrinterFunctions.effect(section.key(slot)), null,
                        PrinterFunctions.meaning(section.key(slot)));
            }
        }
        String compress = section.key(Slots.COMPRESS);
        add(section.prefix(Slots.COMPRESS, Slots.COMPRESS_LENGTH), PrinterFunctions.effect(compress), null,
                PrinterFunctions.meaning(compress));
        add(Slots.forwardLine(), Effect.LINE_FEED, null, "one line forward");
        add(Slots.reverseFeedOn(), Effect.REVERSE_ON, null, "reverse feeding on");
        add(Slots.reverseLine(), Effect.REVERSE_LINE, null, "one line back");
        add(Slots.reverseFeedOff(), Effect.REVERSE_OFF, null, "reverse feeding off");
        add(Slots.dollar(), Effect.NONE, "$", "dollar sign, out of Chinese mode and back");
        columnSpacing = section.prefix(Slots.COLUMN_SPACING, Slots.COLUMN_SPACING_PREFIX);
        columnSpacingKey = section.key(Slots.COLUMN_SPACING);
        lineSpacing = section.sent(Slots.LINE_SPACING);
        lineSpacingKey = section.key(Slots.LINE_SPACING);
        int longest = Math.max(columnSpacing.length + MAX_SPACING_DIGITS, lineSpacing.length + 1);
        for (Pattern pattern : patterns) longest = Math.max(longest, pattern.bytes.length);
        // A text run also looks one sequence past each of its characters, of two bytes at most.
        lookahead = longest + 2;
    }

    private void add(byte[] bytes, Effect effect, String printed, String meaning) {
        if (bytes.length > 0) patterns.add(new Pattern(bytes, effect, printed, meaning));
    }

    /** The pieces of one write, in order, covering all of it. */
    public List<Token> read(byte[] write) {
        List<Token> tokens = new ArrayList<>();
        read(write, write.length, write.length, tokens::add);
        return tokens;
    }

    /**
     * The pieces of a stream read a part at a time (a capture file): those of bytes[0,
     * length) that are known for certain without the bytes after it, or all when last.
     * Returns how far they reach; the rest goes at the start of the next part.
     */
    public int readPart(byte[] bytes, int length, boolean last, Consumer<Token> into) {
        int sure = last ? length : Math.max(0, length - lookahead);
        return read(bytes, sure, length, into);
    }

    /** Reads the pieces that start before limit, looking at bytes up to length; returns where they end. */
    private int read(byte[] write, int limit, int length, Consumer<Token> into) {
        int i = 0;
        while (i < limit) {
            Token sequence = sequenceAt(write, i, length);
            if (sequence != null) {
                into.accept(sequence);
                i = sequence.end;
                continue;
            }
            int end = textEnd(write, i, limit, length);
            if (end > i) {
                into.accept(text(write, i, end));
                i = end;
            } else {
                into.accept(unknown(write, i));
                i++;
            }
        }
        return i;
    }

    private Token sequenceAt(byte[] write, int i, int length) {
        Token best = null;
        for (Pattern pattern : patterns) {
            int end = i + pattern.bytes.length;
            if ((best == null || end > best.end) && matches(write, i, length, pattern.bytes)) {
                best = new Token(i, end, pattern.effect, pattern.printed, pattern.meaning);
            }
        }
        Token spacing = columnSpacingAt(write, i, length);
        if (spacing != null && (best == null || spacing.end > best.end)) best = spacing;
        if (lineSpacing.length > 0 && matches(write, i, length, lineSpacing) && i + lineSpacing.length < length) {
            int end = i + lineSpacing.length + 1;
            if (best == null || end > best.end) {
                best = new Token(i, end, Effect.NONE, null,
                        "line spacing " + (write[end - 1] & 0xFF) + " (" + lineSpacingKey + ")");
            }
        }
        return best;
    }

    /** CPI: the three-byte prefix, then its argument (0..127) in decimal digits. */
    private Token columnSpacingAt(byte[] write, int i, int length) {
        if (!matches(write, i, length, columnSpacing)) return null;
        int digits = i + columnSpacing.length;
        int value = 0;
        int taken = -1;
        int end = -1;
        for (int j = digits; j < length && j < digits + MAX_SPACING_DIGITS && isDigit(write[j]); j++) {
            value = value * 10 + (write[j] - '0');
            if (value > MAX_COLUMN_SPACING || (j > digits && write[digits] == '0')) break;
            taken = value;
            end = j + 1;
        }
        if (end < 0) return null;
        return new Token(i, end, Effect.NONE, null, "column spacing " + taken + " (" + columnSpacingKey + ")");
    }

    /** End of the run of printable characters from i, stopping where a sequence starts or at limit. */
    private int textEnd(byte[] write, int i, int limit, int length) {
        int end = i;
        while (end < limit) {
            int size = Gbk.charLength(write, end, length);
            if (size == 0 || (size == 1 && isControl(write[end]))) break;
            if (end > i && sequenceAt(write, end, length) != null) break;
            end += size;
        }
        return end;
    }

    private static Token text(byte[] write, int start, int end) {
        String printed = new String(write, start, end - start, Gbk.CHARSET);
        boolean blank = printed.chars().allMatch(c -> c == ' ');
        String meaning = blank ? printed.length() + (printed.length() == 1 ? " space" : " spaces")
                : "text \"" + printed + "\"";
        return new Token(start, end, Effect.NONE, printed, meaning);
    }

    private static Token unknown(byte[] write, int i) {
        int b = write[i] & 0xFF;
        String meaning = b < 0x80 ? "control byte, no sequence of the section" : "starts no GBK character";
        return new Token(i, i + 1, Effect.UNEXPLAINED, null, meaning);
    }

    private static boolean matches(byte[] write, int i, int length, byte[] bytes) {
        return bytes.length > 0 && i + bytes.length <= length
                && Arrays.equals(write, i, i + bytes.length, bytes, 0, bytes.length);
    }

    private static boolean isDigit(byte b) {
        return b >= '0' && b <= '9';
    }

    private static boolean isControl(byte b) {
        return (b >= 0 && b < 0x20) || b == 0x7F;
    }
}
