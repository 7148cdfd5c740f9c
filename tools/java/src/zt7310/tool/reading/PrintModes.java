package zt7310.tool.reading;

/** The print modes the printer is in. */
public final class PrintModes {
    /** A compressed character's width, as part of a normal one. */
    public static final double COMPRESSED_WIDTH = 0.6;

    public boolean bold;
    public boolean underline;
    public boolean doubleHeight;
    public boolean doubleWidth;
    public boolean tripleWidth;
    public boolean compressed;

    public int widthFactor() {
        return tripleWidth ? 3 : doubleWidth ? 2 : 1;
    }

    public void clear() {
        bold = false;
        underline = false;
        doubleHeight = false;
        doubleWidth = false;
        tripleWidth = false;
        compressed = false;
    }

    /** Applies a mode change; false when the effect is none. */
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
