package zt7310.tool.reading;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The preview's printer: moves its head and prints characters and bit images as the pieces
 * of the byte stream say, on continuous forms of a set length. It knows nothing of the
 * driver's own counters; it only reads what was sent. Every line feed also returns the
 * carriage (to the left margin), and in reverse feeding it goes up a line.
 *
 * Vertical positions are kept in 1/1080 inch, which holds the feeds of 24-pin printers
 * (1/60, 1/180, 1/360 inch) and of 9-pin ones (1/72, 1/216) exactly; horizontal ones in
 * cells of 1/10 inch.
 *
 * A sheet ends at a form feed or an eject, or when a feed passes the form's last line, and
 * goes to the sink at once; the printer then forgets it.
 *
 * A line printed centred, flush right or fully justified (ESC a) is held, as the printer
 * holds it in its buffer, until it ends (a carriage return, a feed, or a character that
 * no longer fits before the right margin), and is then placed within the margins.
 *
 * Like a real printer it has bounds, so that no stream of bytes, however wrong, makes a
 * sheet too large to draw: the carriage ends at column MAX_COLUMNS (characters past it are
 * not printed), reverse feeding stops a form's length above the top, and a sheet keeps at
 * most MAX_GLYPHS characters and MAX_DOT_BYTES of bit images. What a sheet cannot keep is
 * counted on it ({@link Sheet#leftOut()}), so that the preview says it is incomplete.
 */
public final class SheetPrinter {
    /** 11-inch fanfold at 6 lines per inch. */
    public static final int DEFAULT_FORM_LINES = 66;
    /** The longest form the preview takes: some 140 feet of fanfold. */
    public static final int MAX_FORM_LINES = 10_000;
    /** Cells of the normal pitch: wider than the widest carriage (136 columns at 10 per inch). */
    public static final int MAX_COLUMNS = 255;
    public static final int MAX_GLYPHS = 100_000;
    /** Bit-image bytes a sheet keeps, as they came (run-length coded rows still coded): a photo page takes 9 to 30 MiB. */
    public static final long MAX_DOT_BYTES = 64L << 20;
    private static final int LINE = Sheet.LINE_UNITS;
    private static final int INCH = 6 * LINE;
    private static final double EPSILON = 1e-9;
    /** The unit of the page and raster commands until ESC ( U sets one, in inches: a 24-pin printer's 1/180. */
    private static final double DEFAULT_UNIT = 1 / 180.0;
    /** Where a justified line ends when ESC Q has set no right margin: the narrow carriage's 8 inches. */
    static final double CARRIAGE_COLUMNS = 80;
    /** ESC a's justifications. */
    static final int LEFT = 0;
    static final int CENTRE = 1;
    static final int RIGHT = 2;
    static final int FULL = 3;
    private static final String[] ONE_BYTE = new String[256];
    static {
        for (int c = 0; c < ONE_BYTE.length; c++) ONE_BYTE[c] = String.valueOf((char) c);
    }
    private static final ScoreLine[] NO_SCORES = new ScoreLine[0];

    private final SheetSink sink;
    private final boolean ninePin;
    final PrintModes modes = new PrintModes();
    private final Map<String, Integer> unknown = new LinkedHashMap<>();
    private Sheet sheet;
    private int sheets;
    private long formLength;
    private long y;
    private long lineSpacing = LINE;
    private double x;
    private int column;
    private boolean reverse;
    private double leftMargin;
    private double rightMargin = MAX_COLUMNS;
    /** Tab stops in cells, or null for one every eight characters. */
    private double[] tabs;
    /** The units of ESC ( U in inches, vertical and horizontal; 0 until set. */
    private double verticalUnit;
    private double horizontalUnit;
    /** What a relative vertical move left over below the printer's 1/1080 inch, to carry into the next. */
    private double verticalCarry;
    /** The top margin of ESC ( c in 1/1080 inch: where a sheet's printing starts, and what ESC ( V counts from. */
    private long topMargin;
    /** ESC ( D: rows of raster data apart and a dot's width, in inches; 0 until set. */
    private double rasterRowPitch;
    private double rasterDotWidth;
    /** The density modes that ESC K, L, Y and Z print at (ESC ? reassigns them). */
    private final int[] imageModes = {0, 1, 2, 3};
    boolean letterQuality = true;
    /** ESC a's justification, and the one of the line being printed (the one in force at its first character). */
    private int justification = LEFT;
    private int lineJustification = LEFT;
    private boolean lineStarted;
    /** The characters of a line that is not flush left, until it ends. */
    private final List<Held> held = new ArrayList<>();

    /** A character of a held line, with its score lines; a space is held for its score lines and its place. */
    private static final class Held {
        final Glyph glyph;
        final ScoreLine[] scores;
        final boolean space;
        final double right;

        Held(Glyph glyph, ScoreLine[] scores, boolean space, double right) {
            this.glyph = glyph;
            this.scores = scores;
            this.space = space;
            this.right = right;
        }
    }

    public SheetPrinter(int formLines, SheetSink sink) {
        this(formLines, sink, false);
    }

    /** ninePin: feeds and dot spacing of a 9-pin printer (1/216 and 1/72 inch) rather than a 24-pin one's. */
    public SheetPrinter(int formLines, SheetSink sink, boolean ninePin) {
        if (formLines < 1) throw new IllegalArgumentException("form length " + formLines);
        this.sink = sink;
        this.ninePin = ninePin;
        formLength = (long) formLines * LINE;
        sheet = new Sheet(1, formLines, 0);
    }

    public void print(Token token) {
        if (token.printed != null) {
            printText(token.printed, token.doubleByte);
        } else if (token.command != null) {
            // A stray control byte is no command: what the section does not explain is told apart.
            if (token.effect == Effect.UNKNOWN_COMMAND) {
                unknown.merge(token.command.name(token.parameters), 1, Integer::sum);
            } else if (token.effect == Effect.COMMAND && token.command.action != null) {
                token.command.action.apply(this, token.parameters);
            }
        } else {
            move(token.effect);
        }
    }

    /**
     * Ends the job: the sheet in the printer goes to the sink when anything is printed on it,
     * or when it is the job's only sheet; then the sink finishes. Returns the sheets printed.
     */
    public int finish() {
        endLine(false);
        if (!sheet.isEmpty() || sheets == 0) deliver();
        sink.finish();
        return sheets;
    }

    /** The commands skipped as unknown, each with how often it came. */
    public Map<String, Integer> unknownCommands() {
        return unknown;
    }

    private void printText(String text, boolean doubleByte) {
        for (int i = 0; i < text.length();) {
            int c = text.codePointAt(i);
            int natural = doubleByte && c >= 0x80 ? 2 : 1;
            double width = natural * modes.pitchWidth() * modes.widthFactor();
            double edge = rightEdge();
            if (edge < MAX_COLUMNS && x + width > edge + EPSILON && x > leftMargin + EPSILON) {
                // The line is full: the printer prints it (a fully justified one spread to the margins) and goes on below.
                endLine(true);
                lineFeed();
            }
            if (!lineStarted) {
                lineStarted = true;
                lineJustification = justification;
            }
            boolean fits = x + width <= MAX_COLUMNS + EPSILON;
            boolean room = sheet.size() + held.size() < MAX_GLYPHS;
            Glyph glyph = null;
            if (c != ' ' && fits && !room) sheet.leftOutCharacter();
            if (c != ' ' && fits && room) {
                glyph = new Glyph((double) y / LINE, x, column, c, character(c), natural, modes);
            }
            ScoreLine[] scores = fits && room ? scores(c, width + modes.space()) : NO_SCORES;
            if (lineJustification == LEFT) {
                if (glyph != null) sheet.add(glyph);
                for (ScoreLine score : scores) sheet.add(score);
            } else if (fits && room) {
                held.add(new Held(glyph, scores, c == ' ', x + width));
            }
            x += width + modes.space();
            column += natural * modes.widthFactor();
            i += Character.charCount(c);
        }
    }

    /** The character as a string: those of one byte shared, as most of a sheet's are. */
    private static String character(int c) {
        if (c < ONE_BYTE.length) return ONE_BYTE[c];
        return c < 0x10000 ? String.valueOf((char) c) : new String(Character.toChars(c));
    }

    /**
     * The score lines of a character at the head, advance cells wide; the block graphics
     * characters (box drawing, shades) are not scored, so that boxes join as drawn.
     */
    private ScoreLine[] scores(int c, double advance) {
        int[] styles = modes.scores;
        if ((styles[0] | styles[1] | styles[2]) == 0 || (c >= 0x2500 && c <= 0x259F) || sheet.scores().size() >= MAX_GLYPHS) {
            return NO_SCORES;
        }
        int count = (styles[0] != 0 ? 1 : 0) + (styles[1] != 0 ? 1 : 0) + (styles[2] != 0 ? 1 : 0);
        ScoreLine[] scores = new ScoreLine[count];
        int n = 0;
        for (int position = 0; position < 3; position++) {
            if (styles[position] != 0) {
                scores[n++] = new ScoreLine(position, styles[position], x, advance, (double) y / LINE, modes.height(), modes.colour);
            }
        }
        return scores;
    }

    /** Where the line ends on the right: the right margin, or the carriage's width for a line that is not flush left. */
    private double rightEdge() {
        if (rightMargin < MAX_COLUMNS) return rightMargin;
        return (lineStarted ? lineJustification : justification) != LEFT ? CARRIAGE_COLUMNS : MAX_COLUMNS;
    }

    /**
     * The line being printed ends (filled: by a character that did not fit): a held line
     * is placed within the margins, by where its last character ends: centred, flush right,
     * or, when it filled the line, fully justified by widening the spaces between its first
     * and its last character. A fully justified line that ends otherwise (a paragraph's
     * last) stays flush left. Spaces after the last character are not printed (their score
     * lines would run past the text); a line of spaces only is placed as it is wide.
     */
    private void endLine(boolean filled) {
        lineStarted = false;
        if (held.isEmpty()) return;
        int first = -1;
        int last = -1;
        for (int i = 0; i < held.size(); i++) {
            if (held.get(i).space) continue;
            if (first < 0) first = i;
            last = i;
        }
        if (last < 0) {
            first = 0;
            last = held.size() - 1;
        }
        double room = Math.max(0, rightEdge() - held.get(last).right);
        double shift = lineJustification == CENTRE ? room / 2 : lineJustification == RIGHT ? room : 0;
        double widen = 0;
        if (lineJustification == FULL && filled) {
            int gaps = 0;
            for (int i = first + 1; i < last; i++) {
                if (held.get(i).space) gaps++;
            }
            if (gaps > 0) widen = room / gaps;
        }
        double dx = shift;
        for (int i = 0; i <= last; i++) {
            Held h = held.get(i);
            boolean gap = h.space && i > first && i < last;
            if (h.glyph != null) sheet.add(h.glyph.moved(dx));
            for (ScoreLine score : h.scores) sheet.add(score.moved(dx, gap ? widen : 0));
            if (gap) dx += widen;
        }
        held.clear();
    }

    /** ESC a: 0 flush left, 1 centred, 2 flush right, 3 fully justified (or the digits '0' to '3'); from the next line on. */
    void justify(int n) {
        int chosen = n >= '0' && n <= '3' ? n - '0' : n;
        if (chosen >= LEFT && chosen <= FULL) justification = chosen;
    }

    private void move(Effect effect) {
        if (modes.apply(effect)) return;
        switch (effect) {
            case CARRIAGE_RETURN:
                carriageReturn();
                break;
            case LINE_FEED:
                lineFeed();
                break;
            case REVERSE_LINE:
                feedBack();
                carriageReturn();
                break;
            case REVERSE_ON:
                reverse = true;
                break;
            case REVERSE_OFF:
                reverse = false;
                break;
            case EJECT:
                formFeed();
                break;
            case RESET:
                reset();
                break;
            default:
                break;
        }
    }

    // --- What the commands do.

    void carriageReturn() {
        endLine(false);
        x = leftMargin;
        column = (int) Math.round(leftMargin);
    }

    void lineFeed() {
        carriageReturn();
        modes.lineDoubleWidth = false;
        if (reverse) {
            feedBack();
        } else {
            feed(lineSpacing);
        }
    }

    void formFeed() {
        endLine(false);
        nextSheet();
        y = topMargin;
        modes.lineDoubleWidth = false;
        carriageReturn();
    }

    /** Moves the paper by units of 1/1080 inch, forward (on to the next sheet past the form's end) or back. */
    void feed(long units) {
        endLine(false);
        y += units;
        while (y >= formLength) {
            nextSheet();
            y -= formLength;
        }
        y = Math.max(y, -formLength);
    }

    private void feedBack() {
        endLine(false);
        y = Math.max(y - lineSpacing, -formLength);
    }

    void reset() {
        endLine(false);
        justification = LEFT;
        modes.clear();
        reverse = false;
        lineSpacing = LINE;
        leftMargin = 0;
        rightMargin = MAX_COLUMNS;
        tabs = null;
        verticalUnit = 0;
        horizontalUnit = 0;
        topMargin = 0;
        rasterRowPitch = 0;
        rasterDotWidth = 0;
        imageModes[0] = 0;
        imageModes[1] = 1;
        imageModes[2] = 2;
        imageModes[3] = 3;
        letterQuality = true;
    }

    void lineSpacing(long units) {
        lineSpacing = units;
    }

    /** n/180 inch on a 24-pin printer, n/216 on a 9-pin one, in 1/1080 inch. */
    long fine(int n) {
        return (long) n * (ninePin ? 5 : 6);
    }

    /** n/60 inch on a 24-pin printer, n/72 on a 9-pin one, in 1/1080 inch. */
    long coarse(int n) {
        return (long) n * (ninePin ? 15 : 18);
    }

    void backspace() {
        x = Math.max(leftMargin, x - modes.pitchWidth() * modes.widthFactor());
        column = Math.max(0, column - modes.widthFactor());
    }

    void tab() {
        double step = modes.pitchWidth() * 8;
        double next = -1;
        if (tabs == null) {
            next = leftMargin + (Math.floor((x - leftMargin) / step + EPSILON) + 1) * step;
        } else {
            for (double stop : tabs) {
                if (stop > x + EPSILON) {
                    next = stop;
                    break;
                }
            }
        }
        if (next >= 0 && next <= Math.min(rightMargin, MAX_COLUMNS)) moveX(next);
    }

    void tabs(EscpCommand.Parameters p) {
        double[] stops = new double[p.count()];
        int count = 0;
        for (int i = 0; i < p.count() && p.at(i) != 0; i++) {
            double stop = leftMargin + p.at(i) * modes.pitchWidth();
            if (count > 0 && stop <= stops[count - 1]) break;
            stops[count++] = stop;
        }
        tabs = Arrays.copyOf(stops, count);
    }

    void leftMargin(int columns) {
        double margin = columns * modes.pitchWidth();
        if (margin < rightMargin) leftMargin = margin;
        carriageReturn();
    }

    void rightMargin(int columns) {
        double margin = columns * modes.pitchWidth();
        if (margin > leftMargin) rightMargin = Math.min(margin, MAX_COLUMNS);
    }

    /** ESC $: from the left margin, in 1/60 inch or the unit set. */
    void moveTo(int units) {
        double cells = horizontalUnit > 0 ? units * horizontalUnit * 10 : units / 6.0;
        moveX(leftMargin + cells);
    }

    /** ESC \: from where the head stands, in 1/180 inch (1/120 in draft, or on a 9-pin printer) or the unit set. */
    void moveBy(int units) {
        double cells = horizontalUnit > 0 ? units * horizontalUnit * 10 : units / (letterQuality && !ninePin ? 18.0 : 12.0);
        moveX(x + cells);
    }

    /** ESC ( $: from the left margin, in the unit set. */
    void horizontalTo(int units) {
        moveX(leftMargin + units * (horizontalUnit > 0 ? horizontalUnit : DEFAULT_UNIT) * 10);
    }

    /** ESC ( \: from where the head stands, in 1/perInch inch. */
    void horizontalBy(int units, int perInch) {
        if (perInch > 0) moveX(x + units * 10.0 / perInch);
    }

    private void moveX(double to) {
        if (to < leftMargin - EPSILON || to > MAX_COLUMNS) return;
        x = to;
        column = (int) Math.round(to);
    }

    /** ESC f: n spaces across, or n lines down. */
    void skip(int direction, int n) {
        if (direction == 0) {
            moveX(Math.min(MAX_COLUMNS, x + n * modes.pitchWidth() * modes.widthFactor()));
        } else {
            for (int i = 0; i < n; i++) lineFeed();
        }
    }

    /** ESC ( U: units of vertical/base and horizontal/base inch. */
    void units(int base, int vertical, int horizontal) {
        if (base == 0 || vertical == 0 || horizontal == 0) return;
        verticalUnit = (double) vertical / base;
        horizontalUnit = (double) horizontal / base;
    }

    /** ESC ( c: the top margin from the top of the form; a sheet not yet printed on starts there. */
    void pageFormat(int top) {
        long margin = Math.round(top * (verticalUnit > 0 ? verticalUnit : DEFAULT_UNIT) * 1080);
        if (margin >= formLength) return;
        // A margin above the top of form (inkjet drivers send one) is taken as none: no printer starts higher.
        margin = Math.max(0, margin);
        if (sheet.isEmpty() && held.isEmpty() && y == topMargin) y = margin;
        topMargin = margin;
    }

    /** ESC ( D: raster rows rowSpacing/base inch apart, dots dotWidth/base inch wide. */
    void rasterResolution(int base, int rowSpacing, int dotWidth) {
        if (base == 0 || rowSpacing == 0 || dotWidth == 0) return;
        rasterRowPitch = (double) rowSpacing / base;
        rasterDotWidth = (double) dotWidth / base;
    }

    /** ESC ( V: from the top margin, in the unit set. */
    void verticalTo(int units) {
        endLine(false);
        verticalCarry = 0;
        long to = topMargin + verticalUnits(units);
        if (to < y) {
            y = Math.max(to, -formLength);
        } else {
            feed(to - y);
        }
    }

    void verticalBy(int units) {
        endLine(false);
        double exact = units * (verticalUnit > 0 ? verticalUnit : DEFAULT_UNIT) * 1080 + verticalCarry;
        long by = Math.round(exact);
        verticalCarry = exact - by;
        if (by < 0) {
            y = Math.max(y + by, -formLength);
        } else {
            feed(by);
        }
    }

    private long verticalUnits(int units) {
        return Math.round(units * (verticalUnit > 0 ? verticalUnit : DEFAULT_UNIT) * 1080);
    }

    /** ESC C n: n lines at the line spacing; ESC C 0 n: n inches. */
    void pageLength(int lines, int inches) {
        long length = lines != 0 ? lines * lineSpacing : (long) inches * INCH;
        setFormLength(length);
    }

    void pageLengthUnits(int units) {
        setFormLength(verticalUnits(units));
    }

    private void setFormLength(long length) {
        if (length < LINE || length > (long) MAX_FORM_LINES * LINE) return;
        formLength = length;
        sheet.formLines = formLines();
        if (y >= formLength) feed(0);
    }

    private int formLines() {
        return (int) ((formLength + LINE - 1) / LINE);
    }

    /** ESC ? K, L, Y or Z and a mode: that command's images at the mode's density (8-dot modes only). */
    void reassign(int command, int mode) {
        int at = "KLYZ".indexOf(command);
        if (at >= 0 && BitImageModes.dots(mode) == 8 && BitImageModes.dpi(mode) > 0) imageModes[at] = mode;
    }

    /** ESC K, L, Y, Z: at the density each stands for now. */
    void bitImage(char command, int columns, byte[] data) {
        bitImage(imageModes["KLYZ".indexOf(command)], columns, data);
    }

    /** ESC *, ESC K, L, Y, Z: columns of 8, 24 or 48 dots at the mode's density. */
    void bitImage(int mode, int columns, byte[] data) {
        int dpi = BitImageModes.dpi(mode);
        if (dpi == 0) return;
        int dots = BitImageModes.dots(mode);
        int pitch = dots == 8 ? (int) coarse(1) : dots == 24 ? 6 : 3;
        addBand(dpi, dots, pitch, columns, dots / 8, data);
    }

    /** ESC ^: columns of 9 dots, two bytes each, at 60 or 120 dpi. */
    void nineDotImage(int mode, int columns, byte[] data) {
        addBand(mode == 0 ? 60 : 120, 9, (int) coarse(1), columns, 2, data);
    }

    /** ESC .: rows of dots, as they came or run-length coded (the coding also as the digit '0' or '1'); other codings are not drawn. */
    void raster(EscpCommand.Parameters p) {
        int coding = EscpCommands.rasterCoding(p.at(0));
        int down = p.at(1);
        int across = p.at(2);
        int rows = p.at(3);
        int columns = p.word(4);
        if (down == 0 || across == 0 || coding > 1) return;
        double width = columns * across / 360.0;
        if (columns > 0 && rows > 0 && x < MAX_COLUMNS) {
            // Its spacing in 1/3600 inch, in the 1/1080 inch of the vertical unit: 3 for 1/360.
            keep(DotBand.rows(x, y, 3600.0 / across, rows, down * 0.3, columns, 1, coding, p.from(6), modes.colour, -1));
        }
        moveX(Math.min(MAX_COLUMNS, x + width));
    }

    /**
     * ESC i in graphics mode: rows of dots in an ink, b bits a dot (in two bits, the dot's
     * size), the rows ESC ( D's row spacing apart (the nozzles'), the dots its dot width wide.
     */
    void rasterRows(EscpCommand.Parameters p) {
        int ink = p.at(0);
        int coding = p.at(1);
        int bits = p.at(2);
        int rowBytes = p.word(3);
        int rows = p.word(5);
        if (coding > 1 || rowBytes == 0 || rows == 0 || (bits != 1 && bits != 2) || x >= MAX_COLUMNS) return;
        int columns = rowBytes * 8 / bits;
        double dotWidth = rasterDotWidth > 0 ? rasterDotWidth : horizontalUnit > 0 ? horizontalUnit : DEFAULT_UNIT;
        double rowPitch = rasterRowPitch > 0 ? rasterRowPitch : verticalUnit > 0 ? verticalUnit : DEFAULT_UNIT;
        keep(DotBand.rows(x, y, 1 / dotWidth, rows, rowPitch * 1080, columns, bits, coding, p.from(7), Colours.ofInk(ink >> 4, ink & 15),
                ink));
    }

    private void addBand(int dpi, int dots, int pitch, int columns, int bytesPerColumn, byte[] data) {
        if (columns > 0 && x < MAX_COLUMNS) keep(new DotBand(x, y, dpi, dots, pitch, columns, bytesPerColumn, data, modes.colour));
        moveX(Math.min(MAX_COLUMNS, x + columns * 10.0 / dpi));
    }

    /** A bit image on the sheet, or, past the bytes a sheet keeps, counted on it as left out. */
    private void keep(DotBand band) {
        if (sheet.dotBytes() + band.size() <= MAX_DOT_BYTES) {
            sheet.add(band);
        } else {
            sheet.leftOut(band.size());
        }
    }

    private void nextSheet() {
        endLine(false);
        Sheet done = sheet;
        deliver();
        sheet = new Sheet(sheets + 1, formLines(), done.size());
    }

    private void deliver() {
        InkAlignment.align(sheet);
        sheets++;
        sink.sheet(sheet);
    }
}
