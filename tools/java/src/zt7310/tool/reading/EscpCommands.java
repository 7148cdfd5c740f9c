package zt7310.tool.reading;

import java.nio.charset.StandardCharsets;
import zt7310.tool.reading.EscpCommand.Action;
import zt7310.tool.reading.EscpCommand.Length;
import zt7310.tool.reading.EscpCommand.Naming;
import zt7310.tool.reading.EscpCommand.Parameters;
import zt7310.tool.reading.EscpCommand.Reading;

/**
 * The standard command set of a 24-pin dot-matrix printer with the text commands of its
 * newer generation, and the double-byte switches of its Chinese models: every command the
 * preview knows, in one table that drives the reading (how long each command is), the
 * listings (its name) and the drawing (what it does). A command that is not in the table
 * is skipped by the length its family has, and named as unknown.
 */
public final class EscpCommands {
    private static final int ESC = 0x1B;
    private static final int FS = 0x1C;

    private static final EscpCommand[] CONTROL = new EscpCommand[256];
    private static final EscpCommand[] ESCAPE = new EscpCommand[256];
    private static final EscpCommand[] PARENTHESISED = new EscpCommand[256];
    private static final EscpCommand[] CHINESE = new EscpCommand[256];

    // What an unknown command of each family is skipped by.
    private static final EscpCommand UNKNOWN_ESCAPE = new EscpCommand(new byte[] {ESC}, fixed(1), 1,
            p -> "unknown command ESC " + show(p.at(0)) + ", skipped", null, null);
    private static final EscpCommand UNKNOWN_PARENTHESISED = new EscpCommand(bytes("\033("), letterThenParenthesised(), 3,
            p -> "unknown command ESC ( " + show(p.at(0)) + ", " + p.word(1) + " bytes, skipped", null, null);
    private static final EscpCommand UNKNOWN_CHINESE = new EscpCommand(new byte[] {FS}, fixed(1), 1,
            p -> "unknown command FS " + show(p.at(0)) + ", skipped", null, null);
    private static final EscpCommand UNKNOWN_CONTROL = new EscpCommand(new byte[0], fixed(1), 1,
            p -> String.format("control byte %02X, no command", p.at(0)), null, null);

    static {
        // Control codes.
        control(0x00, "null", null);
        control(0x07, "bell", null);
        control(0x08, "backspace", (pr, p) -> pr.backspace());
        control(0x09, "tab", (pr, p) -> pr.tab());
        control(0x0A, "line feed", (pr, p) -> pr.lineFeed());
        control(0x0B, "vertical tab", (pr, p) -> pr.lineFeed());
        control(0x0C, "form feed", (pr, p) -> pr.formFeed());
        control(0x0D, "carriage return", (pr, p) -> pr.carriageReturn());
        control(0x0E, "double width for the line", (pr, p) -> pr.modes.lineDoubleWidth = true);
        control(0x0F, "condensed on", (pr, p) -> pr.modes.condensed = true);
        control(0x11, "select printer", null);
        control(0x12, "condensed off", (pr, p) -> pr.modes.condensed = false);
        control(0x13, "deselect printer", null);
        control(0x14, "double width for the line off", (pr, p) -> pr.modes.lineDoubleWidth = false);
        control(0x18, "cancel line", null);
        control(0x7F, "delete character", null);

        // ESC and one letter, with fixed parameters.
        escape('@', 0, p -> "reset", (pr, p) -> pr.reset(), (t, p) -> t.reset());
        escape('\u000E', 0, p -> "double width for the line", (pr, p) -> pr.modes.lineDoubleWidth = true, null);
        escape('\u000F', 0, p -> "condensed on", (pr, p) -> pr.modes.condensed = true, null);
        escape('\u0019', 1, p -> "paper loading " + p.at(0), null, null);
        escape(' ', 1, p -> "character spacing +" + p.at(0) + "/180 inch",
                (pr, p) -> pr.modes.extraSpace = p.at(0) / 18.0, null);
        escape('!', 1, p -> "master select " + masterSelect(p.at(0)), (pr, p) -> pr.modes.masterSelect(p.at(0)), null);
        escape('#', 0, p -> "cancel the eighth bit's setting", null, null);
        escape('$', 2, p -> "absolute position " + units(p.word(0)), (pr, p) -> pr.moveTo(p.word(0)), null);
        escape('%', 1, p -> "user-defined characters " + onOff(p.on(0)), null, null);
        escape('&', userCharacters(), 3, p -> "user-defined characters " + p.at(1) + " to " + p.at(2), null, null);
        escape('*', bitImage(), 3, p -> bitImageName(p.at(0), p.word(1)),
                (pr, p) -> pr.bitImage(p.at(0), p.word(1), p.from(3)), null);
        escape('+', 1, p -> "line spacing " + p.at(0) + "/360 inch", (pr, p) -> pr.lineSpacing(3L * p.at(0)), null);
        escape('-', 1, p -> "underline " + onOff(p.on(0)), (pr, p) -> pr.modes.underline(p.on(0)), null);
        escape('.', raster(), 6, p -> "raster graphics" + (rasterCoding(p.at(0)) == 1 ? " run-length coded"
                : rasterCoding(p.at(0)) == 0 ? "" : " (coding " + p.at(0) + ", not drawn)") + ", " + dpi(p.at(2)) + " by " + dpi(p.at(1)) + " dpi, " + p.word(4) + " dots wide, "
                + p.at(3) + (p.at(3) == 1 ? " row" : " rows"), (pr, p) -> pr.raster(p), null);
        escape('/', 1, p -> "vertical tab channel " + p.at(0), null, null);
        escape('0', 0, p -> "line spacing 1/8 inch", (pr, p) -> pr.lineSpacing(135), null);
        escape('1', 0, p -> "line spacing 7/72 inch", (pr, p) -> pr.lineSpacing(105), null);
        escape('2', 0, p -> "line spacing 1/6 inch", (pr, p) -> pr.lineSpacing(180), null);
        escape('3', 1, p -> "line spacing " + p.at(0) + "/180 inch", (pr, p) -> pr.lineSpacing(pr.fine(p.at(0))), null);
        escape('4', 0, p -> "italic on", (pr, p) -> pr.modes.italic = true, null);
        escape('5', 0, p -> "italic off", (pr, p) -> pr.modes.italic = false, null);
        escape('6', 0, p -> "print upper control codes", null, (t, p) -> t.upperControlsPrinted = true);
        escape('7', 0, p -> "upper control codes as controls", null, (t, p) -> t.upperControlsPrinted = false);
        escape('8', 0, p -> "paper-out detection off", null, null);
        escape('9', 0, p -> "paper-out detection on", null, null);
        escape(':', 3, p -> "copy the ROM characters", null, null);
        escape('<', 0, p -> "one line unidirectional", null, null);
        escape('=', 0, p -> "eighth bit cleared", null, null);
        escape('>', 0, p -> "eighth bit set", null, null);
        escape('?', 2, p -> "bit image " + show(p.at(0)) + " as density " + p.at(1), (pr, p) -> pr.reassign(p.at(0), p.at(1)),
                null);
        escape('A', 1, p -> "line spacing " + p.at(0) + "/60 inch", (pr, p) -> pr.lineSpacing(pr.coarse(p.at(0))), null);
        escape('B', nulTerminated(16), 17, p -> "vertical tabs", null, null);
        escape('C', pageLength(), 2, p -> p.at(0) == 0 ? "page length " + p.at(1) + " inches" : "page length " + p.at(0) + " lines",
                (pr, p) -> pr.pageLength(p.at(0), p.count() > 1 ? p.at(1) : 0), null);
        escape('D', nulTerminated(32), 32, p -> "tabs at " + columns(p), (pr, p) -> pr.tabs(p), null);
        escape('E', 0, p -> "bold on", (pr, p) -> pr.modes.bold = true, null);
        escape('F', 0, p -> "bold off", (pr, p) -> pr.modes.bold = false, null);
        escape('G', 0, p -> "double-strike on", (pr, p) -> pr.modes.doubleStrike = true, null);
        escape('H', 0, p -> "double-strike off", (pr, p) -> pr.modes.doubleStrike = false, null);
        escape('I', 1, p -> "control codes as characters " + onOff(p.on(0)), null, null);
        escape('J', 1, p -> "feed " + p.at(0) + "/180 inch", (pr, p) -> pr.feed(pr.fine(p.at(0))), null);
        escape('K', columns(1), 2, p -> bitImageName(0, p.word(0)), (pr, p) -> pr.bitImage('K', p.word(0), p.from(2)), null);
        escape('L', columns(1), 2, p -> bitImageName(1, p.word(0)), (pr, p) -> pr.bitImage('L', p.word(0), p.from(2)), null);
        escape('M', 0, p -> "12 characters per inch", (pr, p) -> pr.modes.pitch(12), null);
        escape('N', 1, p -> "skip " + p.at(0) + " lines over the perforation", null, null);
        escape('O', 0, p -> "no skip over the perforation", null, null);
        escape('P', 0, p -> "10 characters per inch", (pr, p) -> pr.modes.pitch(10), null);
        escape('Q', 1, p -> "right margin at column " + p.at(0), (pr, p) -> pr.rightMargin(p.at(0)), null);
        escape('R', 1, p -> "international characters: " + CharacterTables.countryName(p.at(0)), null,
                (t, p) -> t.country(p.at(0)));
        escape('S', 1, p -> (p.on(0) ? "subscript" : "superscript"), null, null);
        escape('T', 0, p -> "superscript and subscript off", null, null);
        escape('U', 1, p -> "unidirectional " + onOff(p.on(0)), null, null);
        escape('W', 1, p -> "double width " + onOff(p.on(0)), (pr, p) -> pr.modes.doubleWidth = p.on(0), null);
        escape('X', 3, p -> "font by pitch and point: " + fontPitch(p.at(0)) + ", " + pointSize(p.word(1)),
                (pr, p) -> pr.modes.selectFont(p.at(0), p.word(1)), null);
        escape('Y', columns(1), 2, p -> bitImageName(2, p.word(0)), (pr, p) -> pr.bitImage('Y', p.word(0), p.from(2)), null);
        escape('Z', columns(1), 2, p -> bitImageName(3, p.word(0)), (pr, p) -> pr.bitImage('Z', p.word(0), p.from(2)), null);
        escape('\\', 2, p -> "relative position " + units(p.signedWord(0)), (pr, p) -> pr.moveBy(p.signedWord(0)), null);
        escape('^', nineDotImage(), 3, p -> "9-dot bit image, " + (p.at(0) == 0 ? 60 : 120) + " dpi, " + p.word(1) + " columns",
                (pr, p) -> pr.nineDotImage(p.at(0), p.word(1), p.from(3)), null);
        escape('a', 1, p -> "justification " + justification(p.at(0)), (pr, p) -> pr.justify(p.at(0)), null);
        escape('b', nulTerminated(17), 18, p -> "vertical tabs of channel " + p.at(0), null, null);
        escape('c', 2, p -> "character pitch " + p.word(0) + "/360 inch", (pr, p) -> pr.modes.fixedAdvance = p.word(0) / 36.0, null);
        escape('e', 2, p -> "tab unit " + p.at(1), null, null);
        escape('f', 2, p -> (p.at(0) == 0 ? "skip " + p.at(1) + " spaces" : "skip " + p.at(1) + " lines"),
                (pr, p) -> pr.skip(p.at(0), p.at(1)), null);
        escape('g', 0, p -> "15 characters per inch", (pr, p) -> pr.modes.pitch(15), null);
        escape('i', 1, p -> "immediate print " + onOff(p.on(0)), null, null);
        escape('j', 1, p -> "reverse feed " + p.at(0) + "/180 inch", (pr, p) -> pr.feed(-pr.fine(p.at(0))), null);
        escape('k', 1, p -> "typeface " + p.at(0), null, null);
        escape('l', 1, p -> "left margin at column " + p.at(0), (pr, p) -> pr.leftMargin(p.at(0)), null);
        escape('m', 1, p -> "graphic characters " + p.at(0), null, null);
        escape('p', 1, p -> "proportional " + onOff(p.on(0)), (pr, p) -> pr.modes.proportional(p.on(0)), null);
        escape('q', 1, p -> "outline and shadow " + p.at(0), null, null);
        escape('r', 1, p -> "colour " + Colours.nameOfEscR(p.at(0)), (pr, p) -> pr.modes.colour = Colours.ofEscR(p.at(0)), null);
        escape('s', 1, p -> "half speed " + onOff(p.on(0)), null, null);
        escape('t', 1, p -> "character table " + p.at(0), null,
                (t, p) -> t.select(p.at(0)));
        escape('w', 1, p -> "double height " + onOff(p.on(0)), (pr, p) -> pr.modes.doubleHeight = p.on(0), null);
        escape('x', 1, p -> (p.on(0) ? "letter quality" : "draft"), (pr, p) -> pr.letterQuality = p.on(0), null);

        // ESC ( and a letter: two length bytes, then that many.
        // ESC ( - 03 00 01 d1 d2: the score line at d1 (1 under, 2 through, 3 over) in the style of d2.
        parenthesised('-', p -> scoreName(p.body()), (pr, p) -> {
            EscpCommand.Parameters b = p.body();
            if (b.count() >= 3 && b.at(0) == 1 && b.at(1) >= 1 && b.at(1) <= 3) pr.modes.scores[b.at(1) - 1] = ScoreLine.style(b.at(2));
        });
        parenthesised('B', p -> "bar code", null);
        // ESC/P2's page and raster commands: their data after the two length bytes (body), numbers of 2 or 4 bytes.
        parenthesised('C', p -> "page length " + units(number(p.body(), 0)),
                (pr, p) -> { if (p.body().count() >= 2) pr.pageLengthUnits(number(p.body(), 0)); });
        parenthesised('D', p -> p.body().count() < 4 ? "raster resolution" : "raster resolution: rows " + p.body().at(2) + "/"
                + p.body().word(0) + " inch apart, dots " + p.body().at(3) + "/" + p.body().word(0) + " inch wide",
                (pr, p) -> { if (p.body().count() >= 4) pr.rasterResolution(p.body().word(0), p.body().at(2), p.body().at(3)); });
        parenthesised('G', p -> "graphics mode", null, (t, p) -> t.graphics = true);
        parenthesised('K', p -> "monochrome or colour mode", null);
        parenthesised('R', p -> "remote mode", null, (t, p) -> t.remote = true);
        parenthesised('S', p -> "paper size", null);
        parenthesised('U', p -> p.body().count() >= 5 ? "units of 1/" + p.body().word(3) + " inch: page " + p.body().at(0)
                + ", vertical " + p.body().at(1) + ", horizontal " + p.body().at(2)
                : "unit " + (p.body().count() >= 1 ? p.body().at(0) : 0) + "/3600 inch", (pr, p) -> {
                    EscpCommand.Parameters b = p.body();
                    if (b.count() >= 5) {
                        pr.units(b.word(3), b.at(1), b.at(2));
                    } else if (b.count() >= 1) {
                        pr.units(3600, b.at(0), b.at(0));
                    }
                });
        parenthesised('V', p -> "absolute vertical position " + units(number(p.body(), 0)),
                (pr, p) -> { if (p.body().count() >= 2) pr.verticalTo(number(p.body(), 0)); });
        parenthesised('$', p -> "absolute horizontal position " + units(number(p.body(), 0)),
                (pr, p) -> { if (p.body().count() >= 2) pr.horizontalTo(number(p.body(), 0)); });
        parenthesised('\\', p -> p.body().count() < 4 ? "relative horizontal position" : "relative horizontal position "
                + p.body().signedWord(2) + "/" + p.body().word(0) + " inch",
                (pr, p) -> { if (p.body().count() >= 4) pr.horizontalBy(p.body().signedWord(2), p.body().word(0)); });
        parenthesised('e', p -> "dot size", null);
        parenthesised('m', p -> "print method", null);
        parenthesised('r', p -> p.body().count() < 2 ? "colour" : "colour " + Colours.nameOfInk(p.body().at(0), p.body().at(1)),
                (pr, p) -> {
                    if (p.body().count() >= 2) pr.modes.colour = Colours.ofInk(p.body().at(0), p.body().at(1));
                });
        parenthesised('s', p -> "print speed", null);
        parenthesised('^', p -> "data as characters", null);
        parenthesised('c', p -> "page format: top margin " + units(pageTop(p.body())),
                (pr, p) -> { if (p.body().count() >= 4) pr.pageFormat(pageTop(p.body())); });
        parenthesised('i', p -> "microweave", null);
        parenthesised('t', p -> "assign character table " + (p.count() >= 5 ? p.at(2) : 0) + ": "
                + (p.count() >= 5 ? CharacterTables.codePageName(p.at(3), p.at(4)) : "?"), null, (t, p) -> {
                    if (p.count() >= 5) t.assign(p.at(2), p.at(3), p.at(4));
                });
        parenthesised('v', p -> "relative vertical position " + units(signedNumber(p.body())),
                (pr, p) -> { if (p.body().count() >= 2) pr.verticalBy(signedNumber(p.body())); });

        // FS and a letter: the Chinese models' commands.
        chinese('&', 0, p -> "Chinese characters on", null, (t, p) -> t.chinese(true));
        chinese('.', 0, p -> "Chinese characters off", null, (t, p) -> t.chinese(false));
        chinese('!', 1, p -> "Chinese character modes " + p.at(0), (pr, p) -> pr.modes.chineseModes(p.at(0)), null);
        chinese('-', 1, p -> "Chinese underline " + onOff(p.on(0)), (pr, p) -> pr.modes.underline(p.on(0)), null);
        chinese('2', 74, p -> "user-defined Chinese character", null, null);
        chinese('S', 2, p -> "Chinese character spacing " + p.at(0) + " and " + p.at(1), null, null);
        chinese('T', 2, p -> "Chinese half-width spacing " + p.at(0) + " and " + p.at(1), null, null);
        chinese('W', 1, p -> "Chinese quadruple size " + onOff(p.on(0)), null, null);
        chinese('J', 0, p -> "vertical writing", null, null);
        chinese('K', 0, p -> "horizontal writing", null, null);
    }

    /**
     * ESC i r c b nL nH mL mH in graphics mode (ESC ( G), where it is no longer "immediate
     * print": m rows of n bytes of dots in ink r, b bits a dot, uncompressed (c 0) or
     * run-length coded (c 1).
     */
    static final EscpCommand RASTER_ROWS = new EscpCommand(new byte[] {ESC, 'i'}, rasterRows(), 7,
            p -> "raster rows in " + Colours.nameOfInk(p.at(0) >> 4, p.at(0) & 15) + (p.at(1) == 1 ? ", run-length coded"
                    : p.at(1) == 0 ? "" : " (coding " + p.at(1) + ", not drawn)") + ", " + p.at(2) + " bit" + (p.at(2) == 1 ? "" : "s")
                    + " a dot, " + p.word(3) + " bytes a row, " + p.word(5) + (p.word(5) == 1 ? " row" : " rows"),
            (pr, p) -> pr.rasterRows(p), null);

    /** The command as a printer in graphics mode or not reads it. */
    static EscpCommand inMode(EscpCommand command, boolean graphics) {
        return graphics && command == ESCAPE['i'] ? RASTER_ROWS : command;
    }

    private EscpCommands() {}

    /**
     * The command at bytes[i], with bytes up to available at hand: the table's, an unknown
     * one of its family, or null when more bytes are needed to tell which. Bytes that are
     * no command (text) give UNKNOWN_CONTROL only when they are control codes; text gives
     * {@link #TEXT}.
     */
    public static EscpCommand at(byte[] bytes, int i, int available) {
        int b = bytes[i] & 0xFF;
        if (b == ESC || b == FS) {
            if (i + 1 >= available) return null;
            int second = bytes[i + 1] & 0xFF;
            if (b == FS) return orElse(CHINESE[second], UNKNOWN_CHINESE);
            if (second != '(') return orElse(ESCAPE[second], UNKNOWN_ESCAPE);
            if (i + 2 >= available) return null;
            return orElse(PARENTHESISED[bytes[i + 2] & 0xFF], UNKNOWN_PARENTHESISED);
        }
        if (CONTROL[b] != null) return CONTROL[b];
        return b < 0x20 ? UNKNOWN_CONTROL : null;
    }

    /** Whether a byte starts a command (all control codes do), rather than text. */
    public static boolean startsCommand(int b) {
        return b < 0x20 || b == 0x7F;
    }

    /** Whether the command is one the table does not know. */
    public static boolean unknown(EscpCommand command) {
        return command == UNKNOWN_ESCAPE || command == UNKNOWN_PARENTHESISED || command == UNKNOWN_CHINESE
                || command == UNKNOWN_CONTROL;
    }

    /**
     * The command's whole length at i: its bytes and what follows them; NEED_MORE when the
     * bytes up to available do not tell or hold all of it.
     */
    public static int length(EscpCommand command, byte[] bytes, int i, int available) {
        int from = i + command.bytes.length;
        // The unknown control's "parameter" is its own byte.
        if (command == UNKNOWN_CONTROL) from = i;
        int after = command.length.after(bytes, from, available);
        if (after == EscpCommand.NEED_MORE || from + after > available) return EscpCommand.NEED_MORE;
        return from + after - i;
    }

    /** The bytes after the command's own, as its parameters. */
    public static Parameters parameters(EscpCommand command, byte[] bytes, int i, int end) {
        int from = command == UNKNOWN_CONTROL ? i : i + command.bytes.length;
        byte[] copy = new byte[end - from];
        System.arraycopy(bytes, from, copy, 0, copy.length);
        return new Parameters(copy);
    }

    // --- Building the table.

    private static void control(int b, String name, Action action) {
        CONTROL[b] = new EscpCommand(new byte[] {(byte) b}, fixed(0), 0, p -> name, action, null);
    }

    private static void escape(char c, int parameters, Naming naming, Action action, Reading reading) {
        escape(c, fixed(parameters), parameters, naming, action, reading);
    }

    private static void escape(char c, Length length, int listed, Naming naming, Action action, Reading reading) {
        ESCAPE[c] = new EscpCommand(new byte[] {ESC, (byte) c}, length, listed, naming, action, reading);
    }

    private static void parenthesised(char c, Naming naming, Action action) {
        parenthesised(c, naming, action, null);
    }

    private static void parenthesised(char c, Naming naming, Action action, Reading reading) {
        PARENTHESISED[c] = new EscpCommand(new byte[] {ESC, '(', (byte) c}, parenthesised(), 2 + 16, naming, action, reading);
    }

    private static void chinese(char c, int parameters, Naming naming, Action action, Reading reading) {
        CHINESE[c] = new EscpCommand(new byte[] {FS, (byte) c}, fixed(parameters), parameters, naming, action, reading);
    }

    private static EscpCommand orElse(EscpCommand command, EscpCommand unknown) {
        return command != null ? command : unknown;
    }

    // --- Length rules.

    static Length fixed(int count) {
        return (bytes, from, available) -> count;
    }

    /** Two length bytes, then that many. */
    private static Length parenthesised() {
        return (bytes, from, available) -> from + 2 > available ? EscpCommand.NEED_MORE : 2 + word(bytes, from);
    }

    /** A command letter, then two length bytes and that many. */
    private static Length letterThenParenthesised() {
        return (bytes, from, available) -> from + 3 > available ? EscpCommand.NEED_MORE : 3 + word(bytes, from + 1);
    }

    /** Up to `most` bytes ended by a 00 byte; a run without one ends after `most`. */
    private static Length nulTerminated(int most) {
        return (bytes, from, available) -> {
            for (int j = from; j < from + most + 1; j++) {
                if (j >= available) return EscpCommand.NEED_MORE;
                if (bytes[j] == 0) return j + 1 - from;
            }
            return most + 1;
        };
    }

    /** Two bytes of column count, then bytesPerColumn bytes a column. */
    private static Length columns(int bytesPerColumn) {
        return (bytes, from, available) -> from + 2 > available ? EscpCommand.NEED_MORE
                : 2 + bytesPerColumn * word(bytes, from);
    }

    /** ESC *: the density, two bytes of column count, then the columns of its dots. */
    private static Length bitImage() {
        return (bytes, from, available) -> from + 3 > available ? EscpCommand.NEED_MORE
                : 3 + BitImageModes.bytesPerColumn(bytes[from] & 0xFF) * word(bytes, from + 1);
    }

    private static Length nineDotImage() {
        return (bytes, from, available) -> from + 3 > available ? EscpCommand.NEED_MORE : 3 + 2 * word(bytes, from + 1);
    }

    /** ESC C n, or ESC C 0 n for inches. */
    private static Length pageLength() {
        return (bytes, from, available) -> from >= available ? EscpCommand.NEED_MORE : bytes[from] == 0 ? 2 : 1;
    }

    /** ESC & 0 first last, then per character three bytes of its shape's size and its columns, three bytes each. */
    private static Length userCharacters() {
        return (bytes, from, available) -> {
            if (from + 3 > available) return EscpCommand.NEED_MORE;
            int first = bytes[from + 1] & 0xFF;
            int last = bytes[from + 2] & 0xFF;
            int j = from + 3;
            for (int c = first; c <= last; c++) {
                if (j + 3 > available) return EscpCommand.NEED_MORE;
                j += 3 + 3 * (bytes[j + 1] & 0xFF);
            }
            return j - from;
        };
    }

    /** ESC . c v h m nL nH: rows of dots, uncompressed or run-length coded. */
    private static Length raster() {
        return (bytes, from, available) -> {
            if (from + 6 > available) return EscpCommand.NEED_MORE;
            int compression = rasterCoding(bytes[from] & 0xFF);
            int rows = bytes[from + 3] & 0xFF;
            int rowBytes = (word(bytes, from + 4) + 7) / 8;
            return dataAfter(bytes, from, 6, compression, (long) rows * rowBytes, available);
        };
    }

    /** ESC .'s coding: a number, or the digit that some converters send for it ('1' for run-length coded). */
    static int rasterCoding(int c) {
        return c >= '0' && c <= '9' ? c - '0' : c;
    }

    /** ESC i r c b nL nH mL mH: m rows of n bytes. */
    private static Length rasterRows() {
        return (bytes, from, available) -> {
            if (from + 7 > available) return EscpCommand.NEED_MORE;
            return dataAfter(bytes, from, 7, bytes[from + 1] & 0xFF, (long) word(bytes, from + 3) * word(bytes, from + 5), available);
        };
    }

    /**
     * The parameters' and the dots' length: data bytes as they are (compression 0 and the
     * codings not known), or run-length coded (1): a counter byte below 128 is followed by
     * counter+1 bytes, above it by one byte repeated 257-counter times.
     */
    private static int dataAfter(byte[] bytes, int from, int parameters, int compression, long data, int available) {
        if (compression != 1) return (int) Math.min(Integer.MAX_VALUE / 2, parameters + data);
        int j = from + parameters;
        for (long left = data; left > 0;) {
            if (j >= available) return EscpCommand.NEED_MORE;
            int counter = bytes[j] & 0xFF;
            if (counter < 128) {
                j += 1 + counter + 1;
                left -= counter + 1;
            } else {
                j += 2;
                left -= 257 - counter;
            }
        }
        return j - from;
    }

    /** A number of two or four bytes (as the data's length says) at i, unsigned but for the four-byte form's sign. */
    private static int number(Parameters b, int i) {
        if (b.count() >= i + 4) return b.signedLong(i);
        return b.count() >= i + 2 ? b.word(i) : 0;
    }

    /** A relative move: a signed number of two or four bytes. */
    private static int signedNumber(Parameters b) {
        if (b.count() >= 4) return b.signedLong(0);
        return b.count() >= 2 ? b.signedWord(0) : 0;
    }

    /** ESC ( c: the top margin, of two bytes (with the bottom one after it) or four. */
    private static int pageTop(Parameters b) {
        return b.count() >= 8 ? b.signedLong(0) : b.count() >= 2 ? b.word(0) : 0;
    }

    private static int word(byte[] bytes, int at) {
        return (bytes[at] & 0xFF) | (bytes[at + 1] & 0xFF) << 8;
    }

    // --- Naming.

    private static String bitImageName(int mode, int columns) {
        int dpi = BitImageModes.dpi(mode);
        String density = dpi == 0 ? "unknown density " + mode : dpi + " dpi";
        String dots = BitImageModes.dots(mode) == 8 ? "" : BitImageModes.dots(mode) + "-dot ";
        return dots + "bit image, " + density + ", " + columns + (columns == 1 ? " column" : " columns");
    }

    /** A dot spacing in 1/3600 inch as dots per inch. */
    private static String dpi(int spacing) {
        return spacing == 0 ? "?" : Integer.toString(3600 / spacing);
    }

    private static String fontPitch(int m) {
        if (m == 1) return "proportional";
        return m >= 5 ? "pitch " + m + "/360 inch" : "pitch unchanged";
    }

    private static String pointSize(int halfPoints) {
        if (halfPoints == 0) return "size unchanged";
        return (halfPoints / 2) + (halfPoints % 2 == 1 ? ".5" : "") + " point";
    }

    private static String justification(int n) {
        String[] names = {"flush left", "centred", "flush right", "full"};
        int chosen = n >= '0' && n <= '3' ? n - '0' : n;
        return chosen < names.length ? names[chosen] : n + " (none)";
    }

    private static String scoreName(Parameters b) {
        if (b.count() < 3 || b.at(0) != 1 || b.at(1) < 1 || b.at(1) > 3) return "score line (not one the printer takes)";
        String where = new String[] {"underline", "strike-through", "overscore"}[b.at(1) - 1];
        int style = ScoreLine.style(b.at(2));
        if (style == 0) return where + " off";
        return where + " " + ((style & ScoreLine.DOUBLE) != 0 ? "double" : "single") + ((style & ScoreLine.BROKEN) != 0 ? " broken" : "");
    }

    private static String masterSelect(int n) {
        StringBuilder modes = new StringBuilder(n == 0 ? "10 cpi" : "");
        String[] bits = {"12 cpi", "proportional", "condensed", "bold", "double-strike", "double width", "italic", "underline"};
        for (int bit = 0; bit < 8; bit++) {
            if ((n & 1 << bit) != 0) modes.append(modes.length() > 0 ? ", " : "").append(bits[bit]);
        }
        return modes.toString();
    }

    private static String columns(Parameters p) {
        StringBuilder list = new StringBuilder();
        for (int i = 0; i < p.count() && p.at(i) != 0; i++) list.append(i > 0 ? " " : "").append(p.at(i));
        return list.length() == 0 ? "none" : list.toString();
    }

    private static String units(int n) {
        return n + (n == 1 || n == -1 ? " unit" : " units");
    }

    private static String onOff(boolean on) {
        return on ? "on" : "off";
    }

    /** A command letter as the manuals write it. */
    static String show(int b) {
        return b > 0x20 && b < 0x7F ? Character.toString((char) b) : String.format("%02X", b);
    }

    private static byte[] bytes(String s) {
        return s.getBytes(StandardCharsets.ISO_8859_1);
    }
}
