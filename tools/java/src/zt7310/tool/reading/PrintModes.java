package zt7310.tool.reading;

/** The print modes the printer is in, and the pitch it prints at. */
public final class PrintModes {
    /** A compressed character's width (the section's horizontal compression), as part of a normal one. */
    public static final double COMPRESSED_WIDTH = 0.6;

    public boolean bold;
    public boolean underline;
    public boolean doubleHeight;
    public boolean doubleWidth;
    public boolean tripleWidth;
    public boolean compressed;
    public boolean italic;
    public boolean doubleStrike;
    /** Condensed print of the standard set: 17 characters per inch at 10, 20 at 12. */
    public boolean condensed;
    /** Double width until the line ends (SO). */
    public boolean lineDoubleWidth;
    /** Characters per inch: 10, 12 or 15. */
    public int cpi = 10;
    /** A character's advance in cells of 1/10 inch set outright (ESC c, ESC X), 0 when the pitch decides. */
    public double fixedAdvance;
    /** Space added after each character, in cells. */
    public double extraSpace;
    /** The colour printed in, 0xRRGGBB (ESC r, ESC ( r); black at power-on. */
    public int colour;

    public int widthFactor() {
        return tripleWidth ? 3 : doubleWidth || lineDoubleWidth ? 2 : 1;
    }

    /** The width of a one-cell character, in cells of 1/10 inch, before double width. */
    public double pitchWidth() {
        if (fixedAdvance > 0) return fixedAdvance;
        if (compressed) return COMPRESSED_WIDTH;
        if (condensed && cpi == 10) return 10 / 17.14;
        if (condensed && cpi == 12) return 0.5;
        return 10.0 / cpi;
    }

    public void clear() {
        bold = false;
        underline = false;
        doubleHeight = false;
        doubleWidth = false;
        tripleWidth = false;
        compressed = false;
        italic = false;
        doubleStrike = false;
        condensed = false;
        lineDoubleWidth = false;
        cpi = 10;
        fixedAdvance = 0;
        extraSpace = 0;
        colour = Colours.BLACK;
    }

    /** ESC P, ESC M, ESC g. */
    void pitch(int charactersPerInch) {
        cpi = charactersPerInch;
        fixedAdvance = 0;
    }

    /** ESC X: 1 proportional (drawn at the pitch), from 5 up an advance of m/360 inch. */
    void fontPitch(int m) {
        if (m >= 5) fixedAdvance = m / 36.0;
    }

    /** ESC !: pitch and modes at once. */
    void masterSelect(int n) {
        pitch((n & 1) != 0 ? 12 : 10);
        condensed = (n & 4) != 0;
        bold = (n & 8) != 0;
        doubleStrike = (n & 16) != 0;
        doubleWidth = (n & 32) != 0;
        italic = (n & 64) != 0;
        underline = (n & 128) != 0;
    }

    /** FS !: the Chinese characters' modes. */
    void chineseModes(int n) {
        doubleWidth = (n & 4) != 0;
        doubleHeight = (n & 8) != 0;
        underline = (n & 128) != 0;
    }

    /** Applies a mode change of the section's; false when the effect is none. */
    public boolean apply(Effect effect) {
        switch (effect) {
            case BOLD_ON: bold = true; return true;
            case BOLD_OFF: bold = false; return true;
            case UNDERLINE_ON: underline = true; return true;
            case UNDERLINE_OFF: underline = false; return true;
            case DOUBLE_HEIGHT_ON: doubleHeight = true; return true;
            case DOUBLE_HEIGHT_OFF: doubleHeight = false; return true;
            case DOUBLE_WIDTH_ON: doubleWidth = true; return true;
            case DOUBLE_WIDTH_OFF: doubleWidth = false; return true;
            case DOUBLE_BOTH_ON: doubleWidth = true; doubleHeight = true; return true;
            case DOUBLE_BOTH_OFF: doubleWidth = false; doubleHeight = false; return true;
            case TRIPLE_WIDTH_ON: tripleWidth = true; return true;
            case TRIPLE_WIDTH_OFF: tripleWidth = false; return true;
            case COMPRESS_ON: compressed = true; return true;
            case NORMAL: clear(); return true;
            default: return false;
        }
    }
}
