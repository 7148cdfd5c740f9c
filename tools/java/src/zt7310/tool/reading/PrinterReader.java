package zt7310.tool.reading;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import zt7310.tool.common.Gbk;
import zt7310.tool.driver.Section;
import zt7310.tool.driver.Slots;

/**
 * Reads what the printer receives as a printer loaded with the section would, that
 * otherwise speaks the standard command set: first the sequences the driver sends (the
 * section's, the fixed feed bytes, the dollar sign), then the commands of the standard set
 * ({@link EscpCommands}), then the section's other sequences, and text: GBK in Chinese
 * mode, else single bytes of the character table ({@link CharacterTables}). A section
 * sequence is looked for within one write; the longest match wins, and of equal ones the
 * slot that a keyword sends.
 *
 * A reader keeps the character tables a job has chosen: each job is read by a reader of
 * its own ({@link #forJob}).
 */
public final class PrinterReader {
    private static final int MAX_SPACING_DIGITS = 3;
    private static final int MAX_COLUMN_SPACING = 127;

    private static final class Pattern {
        final byte[] bytes;
        final Effect effect;
        final String printed;
        final String meaning;
        /** Sent by the driver: read before the standard set. */
        final boolean sent;
        /** The section's key, to name a command of the standard set with the same bytes. */
        final String key;

        Pattern(byte[] bytes, Effect effect, String printed, String meaning, boolean sent, String key) {
            this.bytes = bytes;
            this.effect = effect;
            this.printed = printed;
            this.meaning = meaning;
            this.sent = sent;
            this.key = key;
        }
    }

    /** The section's patterns by their first byte, those a keyword sends first. */
    private final Pattern[][] patterns;
    private final byte[] columnSpacing;
    private final String columnSpacingKey;
    private final byte[] lineSpacing;
    private final String lineSpacingKey;
    /** Bytes past a piece's start that can decide what the piece is. */
    private final int lookahead;
    private final String charset;
    private final CharacterTables tables;

    /** Reads by the section, with text in GBK and PC437 ({@link CharacterTables#CharacterTables}). */
    public PrinterReader(Section section) {
        this(section, null);
    }

    /** charset: the single-byte table for text where the job does not choose one, or null (see CharacterTables). */
    public PrinterReader(Section section, String charset) {
        List<Pattern> list = new ArrayList<>();
        // Slots that a keyword sends come first, so that they win a tie.
        for (boolean none : new boolean[] {false, true}) {
            for (int slot = 0; slot < Slots.COUNT; slot++) {
                if (slot == Slots.COLUMN_SPACING || slot == Slots.LINE_SPACING) continue;
                if (Slots.sentBy(slot).isEmpty() != none) continue;
                add(list, section.sent(slot), PrinterFunctions.effect(section.key(slot)), null,
                        PrinterFunctions.meaning(section.key(slot)), !none, section.key(slot));
            }
        }
        String compress = section.key(Slots.COMPRESS);
        add(list, section.prefix(Slots.COMPRESS, Slots.COMPRESS_LENGTH), PrinterFunctions.effect(compress), null,
                PrinterFunctions.meaning(compress), true, compress);
        add(list, Slots.forwardLine(), Effect.LINE_FEED, null, "one line forward", true, null);
        add(list, Slots.reverseFeedOn(), Effect.REVERSE_ON, null, "reverse feeding on", true, null);
        add(list, Slots.reverseLine(), Effect.REVERSE_LINE, null, "one line back", true, null);
        add(list, Slots.reverseFeedOff(), Effect.REVERSE_OFF, null, "reverse feeding off", true, null);
        add(list, Slots.dollar(), Effect.NONE, "$", "dollar sign, out of Chinese mode and back", true, null);
        columnSpacing = section.prefix(Slots.COLUMN_SPACING, Slots.COLUMN_SPACING_PREFIX);
        columnSpacingKey = section.key(Slots.COLUMN_SPACING);
        lineSpacing = section.sent(Slots.LINE_SPACING);
        lineSpacingKey = section.key(Slots.LINE_SPACING);
        int longest = Math.max(columnSpacing.length + MAX_SPACING_DIGITS, lineSpacing.length + 1);
        for (Pattern pattern : list) longest = Math.max(longest, pattern.bytes.length);
        // A text run also looks one sequence past each of its characters, of two bytes at most.
        lookahead = longest + 2;
        patterns = index(list);
        this.charset = charset;
        tables = new CharacterTables(charset);
        // The driver's writes are read as the section starts them; a stream of a job (forJob) may be guessed.
        tables.noGuess();
    }

    private PrinterReader(String charset) {
        patterns = new Pattern[256][];
        columnSpacing = new byte[0];
        columnSpacingKey = "";
        lineSpacing = new byte[0];
        lineSpacingKey = "";
        lookahead = 2;
        this.charset = charset;
        tables = new CharacterTables(charset);
    }

    /** A printer with no section loaded: the standard command set alone. */
    public static PrinterReader standard(String charset) {
        return new PrinterReader(charset);
    }

    private PrinterReader(PrinterReader shared) {
        patterns = shared.patterns;
        columnSpacing = shared.columnSpacing;
        columnSpacingKey = shared.columnSpacingKey;
        lineSpacing = shared.lineSpacing;
        lineSpacingKey = shared.lineSpacingKey;
        lookahead = shared.lookahead;
        charset = shared.charset;
        tables = new CharacterTables(charset);
    }

    /**
     * A reader of the same section for another job: the character tables as at power-on,
     * and a job that does not say how its text reads is read as its high bytes suggest
     * (GBK, or PC437 for a Western job) unless --charset chose.
     */
    public PrinterReader forJob() {
        return new PrinterReader(this);
    }

    private static void add(List<Pattern> list, byte[] bytes, Effect effect, String printed, String meaning, boolean sent,
            String key) {
        if (bytes.length > 0) list.add(new Pattern(bytes, effect, printed, meaning, sent, key));
    }

    private static Pattern[][] index(List<Pattern> list) {
        Pattern[][] byFirst = new Pattern[256][];
        for (Pattern pattern : list) {
            int first = pattern.bytes[0] & 0xFF;
            Pattern[] old = byFirst[first] == null ? new Pattern[0] : byFirst[first];
            Pattern[] grown = Arrays.copyOf(old, old.length + 1);
            grown[old.length] = pattern;
            byFirst[first] = grown;
        }
        return byFirst;
    }

    /** The pieces of one write, in order, covering all of it. */
    public List<Token> read(byte[] write) {
        List<Token> tokens = new ArrayList<>();
        read(write, write.length, write.length, true, tokens::add);
        return tokens;
    }

    /**
     * The pieces of a stream read a part at a time (a capture file): those of bytes[0,
     * length) that are known for certain without the bytes after it, or all when last.
     * Returns how far they reach; the rest goes at the start of the next part. A command
     * longer than the part (a bit image) is not read until the part holds it all.
     */
    public int readPart(byte[] bytes, int length, boolean last, Consumer<Token> into) {
        int sure = last ? length : Math.max(0, length - lookahead);
        return read(bytes, sure, length, last, into);
    }

    /** Reads the pieces that start before limit, looking at bytes up to length; returns where they end. */
    private int read(byte[] write, int limit, int length, boolean last, Consumer<Token> into) {
        int i = 0;
        while (i < limit) {
            Token token = pieceAt(write, i, limit, length, last);
            if (token == null) break;
            into.accept(token);
            i = token.end;
        }
        return i;
    }

    /** The piece at i, or null when the bytes up to length do not hold all of it and more will come. */
    private Token pieceAt(byte[] write, int i, int limit, int length, boolean last) {
        if (tables.remote) {
            Token remote = remoteAt(write, i, length, last);
            if (remote != NOT_REMOTE) return remote;
        }
        int b = write[i] & 0xFF;
        if (b == ESC && i + 1 < length && write[i + 1] == 1) {
            Token lines = jobLanguageAt(write, i, length, last);
            if (lines != NOT_REMOTE) return lines;
        }
        Found section = sectionAt(write, i, length);
        if (section != null && section.sent) return chosen(section.token);
        if (EscpCommands.startsCommand(b)) {
            EscpCommand command = EscpCommands.at(write, i, length);
            if (command != null) command = EscpCommands.inMode(command, tables.graphics);
            int size = command == null ? EscpCommand.NEED_MORE : EscpCommands.length(command, write, i, length);
            if (size == EscpCommand.NEED_MORE) {
                if (!last) return null;
                return new Token(i, length, Effect.UNEXPLAINED, null, "a command cut short by the end of the data");
            }
            if (EscpCommands.unknown(command) && section != null) return section.token;
            String key = section != null && section.token.end == i + size ? section.key : null;
            return command(command, write, i, i + size, key);
        }
        if (section != null) return section.token;
        if (b >= 0x80 && tables.undecided()) tables.guess(write, i, length);
        int end = textEnd(write, i, limit, length);
        if (end > i) return text(write, i, end);
        // A byte in Chinese mode that starts no GBK character is read in the single-byte table.
        if (tables.printable(b)) return singleBytes(write, i, i + 1);
        return new Token(i, i + 1, Effect.UNEXPLAINED, null, String.format("upper control code %02X, nothing printed", b));
    }

    private static final Token NOT_REMOTE = new Token(0, 0, Effect.NONE, null, null);
    private static final int ESC = 0x1B;
    private static final int MAX_JOB_LANGUAGE_LINE = 256;

    /**
     * A piece of remote mode (after ESC ( R ... REMOTE1): commands of two letters, two length
     * bytes and that many, up to ESC 00 00 00. Anything else ends it: NOT_REMOTE, read as usual.
     * Null when the bytes up to length do not hold the piece and more will come.
     */
    private Token remoteAt(byte[] write, int i, int length, boolean last) {
        if (i + 4 > length) {
            if (!last) return null;
            tables.remote = false;
            return NOT_REMOTE;
        }
        if (write[i] == ESC && write[i + 1] == 0 && write[i + 2] == 0 && write[i + 3] == 0) {
            tables.remote = false;
            return new Token(i, i + 4, Effect.NONE, null, "end of remote mode");
        }
        int first = write[i] & 0xFF;
        int second = write[i + 1] & 0xFF;
        if (!isRemoteLetter(first) || !isRemoteLetter(second)) {
            tables.remote = false;
            return NOT_REMOTE;
        }
        int size = (write[i + 2] & 0xFF) | (write[i + 3] & 0xFF) << 8;
        if (i + 4 + size > length) {
            if (!last) return null;
            tables.remote = false;
            return new Token(i, length, Effect.UNEXPLAINED, null, "a remote command cut short by the end of the data");
        }
        return new Token(i, i + 4 + size, Effect.NONE, null,
                "remote command " + (char) first + (char) second + ", " + size + (size == 1 ? " byte" : " bytes"));
    }

    /**
     * ESC 01 and the job language's lines after it ("@EJL ..." each ended by a line feed), as
     * inkjet jobs start: one piece, printing nothing. NOT_REMOTE when no such line follows.
     */
    private static Token jobLanguageAt(byte[] write, int i, int length, boolean last) {
        int j = i + 2;
        while (true) {
            if (j + 4 > length) {
                if (!last) return null;
                break;
            }
            if (!(write[j] == '@' && write[j + 1] == 'E' && write[j + 2] == 'J' && write[j + 3] == 'L')) break;
            int end = j;
            while (end < length && write[end] != '\n' && end - j < MAX_JOB_LANGUAGE_LINE) end++;
            if (end >= length) {
                if (!last) return null;
                j = length;
                break;
            }
            j = end + 1;
        }
        if (j == i + 2) return NOT_REMOTE;
        return new Token(i, j, Effect.NONE, null, "job language lines (EJL)");
    }

    private static boolean isRemoteLetter(int b) {
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    }

    /** A section's sequence read as the piece: a reset also resets the character tables. */
    private Token chosen(Token token) {
        if (token.effect == Effect.RESET) tables.reset();
        // The dollar sign's sequence leaves Chinese mode for the sign and ends with FS &.
        if (token.printed != null) tables.chinese(true);
        if (token.command != null && token.command.reading != null) token.command.reading.apply(tables, token.parameters);
        return token;
    }

    private Token command(EscpCommand command, byte[] write, int start, int end, String key) {
        EscpCommand.Parameters parameters = EscpCommands.parameters(command, write, start, end);
        if (command.reading != null) command.reading.apply(tables, parameters);
        return Token.command(start, end, command, parameters, key);
    }

    /** A section's sequence found at a place: its piece, whether the driver sends it, and the key naming it. */
    private static final class Found {
        final Token token;
        final boolean sent;
        final String key;

        Found(Token token, boolean sent, String key) {
            this.token = token;
            this.sent = sent;
            this.key = key;
        }
    }

    /**
     * The section's longest sequence at i, or null. A sent sequence without an effect of
     * its own that is a command of the standard set of the same length (the line spacing)
     * takes that command's effect.
     */
    private Found sectionAt(byte[] write, int i, int length) {
        Pattern best = null;
        Pattern[] candidates = patterns[write[i] & 0xFF];
        if (candidates != null) {
            for (Pattern pattern : candidates) {
                if ((best == null || pattern.bytes.length > best.bytes.length) && matches(write, i, length, pattern.bytes)) {
                    best = pattern;
                }
            }
        }
        int bestEnd = best == null ? -1 : i + best.bytes.length;
        Token spacing = columnSpacingAt(write, i, length);
        if (spacing != null && spacing.end > bestEnd) return new Found(spacing, true, columnSpacingKey);
        if (lineSpacing.length > 0 && matches(write, i, length, lineSpacing) && i + lineSpacing.length < length
                && i + lineSpacing.length + 1 > bestEnd) {
            int end = i + lineSpacing.length + 1;
            String meaning = "line spacing " + (write[end - 1] & 0xFF) + " (" + lineSpacingKey + ")";
            return new Found(standardOrNone(write, i, end, meaning, lineSpacingKey), true, lineSpacingKey);
        }
        if (best == null) return null;
        Token token = best.effect == Effect.NONE && best.printed == null && best.sent
                ? standardOrNone(write, i, bestEnd, best.meaning, best.key)
                : new Token(i, bestEnd, best.effect, best.printed, best.meaning);
        return new Found(token, best.sent, best.key);
    }

    /**
     * A sent sequence without an effect of its own: the standard command of the same bytes,
     * if any, named by the section's key too; else the piece with the section's meaning.
     */
    private static Token standardOrNone(byte[] write, int i, int end, String meaning, String key) {
        if (EscpCommands.startsCommand(write[i] & 0xFF)) {
            EscpCommand command = EscpCommands.at(write, i, end);
            if (command != null && !EscpCommands.unknown(command) && EscpCommands.length(command, write, i, end) == end - i) {
                return new Token(i, end, Effect.COMMAND, null, false, command, EscpCommands.parameters(command, write, i, end),
                        key);
            }
        }
        return new Token(i, end, Effect.NONE, null, meaning);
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
        if (tables.doubleByte) {
            while (end < limit) {
                int b = write[end] & 0xFF;
                int size = b < 0x80 ? (EscpCommands.startsCommand(b) ? 0 : 1) : Gbk.charLength(write, end, length);
                if (size == 0) break;
                if (end > i && sequenceAt(write, end, length)) break;
                end += size;
            }
            return end;
        }
        while (end < limit) {
            int b = write[end] & 0xFF;
            if (!tables.printable(b)) break;
            if (end > i && patterns[b] != null && sectionAt(write, end, length) != null) break;
            end++;
        }
        return end;
    }

    /** Whether a sequence of the section starts at i (a text run stops there). */
    private boolean sequenceAt(byte[] write, int i, int length) {
        Pattern[] candidates = patterns[write[i] & 0xFF];
        if (candidates != null) {
            for (Pattern pattern : candidates) {
                if (matches(write, i, length, pattern.bytes)) return true;
            }
        }
        return (columnSpacing.length > 0 && columnSpacingAt(write, i, length) != null)
                || (lineSpacing.length > 0 && matches(write, i, length, lineSpacing) && i + lineSpacing.length < length);
    }

    private Token text(byte[] write, int start, int end) {
        if (!tables.doubleByte) return singleBytes(write, start, end);
        return new Token(start, end, Effect.NONE, new String(write, start, end - start, Gbk.CHARSET), true, null, null, null);
    }

    private Token singleBytes(byte[] write, int start, int end) {
        char[] characters = new char[end - start];
        for (int j = start; j < end; j++) characters[j - start] = tables.character(write[j] & 0xFF);
        return new Token(start, end, Effect.NONE, new String(characters), false, null, null, null);
    }

    private static boolean matches(byte[] write, int i, int length, byte[] bytes) {
        return bytes.length > 0 && i + bytes.length <= length && Arrays.equals(write, i, i + bytes.length, bytes, 0, bytes.length);
    }

    private static boolean isDigit(byte b) {
        return b >= '0' && b <= '9';
    }
}
