package zt7310.tool.reading;

/**
 * The preview's printer: moves its head and prints characters as the pieces of the byte
 * stream say, on continuous forms of a set length. It knows nothing of the driver's own
 * counters; it only reads what was sent. Every line feed also returns the carriage, and in
 * reverse feeding it goes up a line.
 *
 * A sheet ends at an eject, or when a line feed passes the form's last line, and goes to
 * the sink at once; the printer then forgets it.
 *
 * Like a real printer it has bounds, so that no stream of bytes, however wrong, makes a
 * sheet too large to draw: the carriage ends at column MAX_COLUMNS (characters past it are
 * not printed), reverse feeding stops a form's length above the top, and a sheet keeps at
 * most MAX_GLYPHS characters (printing over each other, more add nothing to see).
 */
public final class SheetPrinter {
    /** 11-inch fanfold at 6 lines per inch. */
    public static final int DEFAULT_FORM_LINES = 66;
    /** The longest form the preview takes: some 140 feet of fanfold. */
    public static final int MAX_FORM_LINES = 10_000;
    /** Cells of the normal pitch: wider than the widest carriage (136 columns at 10 per inch). */
    public static final int MAX_COLUMNS = 255;
    public static final int MAX_GLYPHS = 100_000;

    private final int formLines;
    private final SheetSink sink;
    private final PrintModes modes = new PrintModes();
    private Sheet sheet;
    private int sheets;
    private int row;
    private double x;
    private int column;
    private boolean reverse;

    public SheetPrinter(int formLines, SheetSink sink) {
        if (formLines < 1) throw new IllegalArgumentException("form length " + formLines);
        this.formLines = formLines;
        this.sink = sink;
        sheet = new Sheet(1, formLines);
    }

    public void print(Token token) {
        if (token.printed != null) {
            printText(token.printed);
        } else {
            move(token.effect);
        }
    }

    /**
     * Ends the job: the sheet in the printer goes to the sink when anything is printed on it,
     * or when it is the job's only sheet; then the sink finishes. Returns the sheets printed.
     */
    public int finish() {
        if (!sheet.isEmpty() || sheets == 0) deliver();
        sink.finish();
        return sheets;
    }

    private void printText(String text) {
        for (int i = 0; i < text.length();) {
            int c = text.codePointAt(i);
            String character = new String(Character.toChars(c));
            int natural = c < 0x80 ? 1 : 2;
            Glyph glyph = new Glyph(row, x, column, character, natural, modes);
            if (c != ' ' && x + glyph.width() <= MAX_COLUMNS && sheet.size() < MAX_GLYPHS) sheet.add(glyph);
            x += glyph.width();
            column += glyph.gridWidth();
            i += Character.charCount(c);
        }
    }

    private void move(Effect effect) {
        if (modes.apply(effect)) return;
        switch (effect) {
            case CARRIAGE_RETURN:
                returnCarriage();
                break;
            case LINE_FEED:
                returnCarriage();
                if (reverse) {
                    feedBack();
                } else if (++row >= formLines) {
                    nextSheet();
                }
                break;
            case REVERSE_LINE:
                feedBack();
                returnCarriage();
                break;
            case REVERSE_ON:
                reverse = true;
                break;
            case REVERSE_OFF:
                reverse = false;
                break;
            case EJECT:
                nextSheet();
                returnCarriage();
                break;
            case RESET:
                modes.clear();
                reverse = false;
                break;
            default:
                break;
        }
    }

    private void nextSheet() {
        deliver();
        sheet = new Sheet(sheets + 1, formLines);
        row = 0;
    }

    private void deliver() {
        sheets++;
        sink.sheet(sheet);
    }

    private void feedBack() {
        row = Math.max(row - 1, -formLines);
    }

    private void returnCarriage() {
        x = 0;
        column = 0;
    }
}
