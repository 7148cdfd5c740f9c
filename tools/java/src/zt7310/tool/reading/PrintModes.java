package zt7310.tool.reading;

/** The print modes the printer is in, and the pitch it prints at. */
public final class PrintModes {
    /** A compressed character's width (the section's horizontal compression), as part of a normal one. */
    public static final double COMPRESSED_WIDTH = 0.6;

    public boolean bold;
    /** The score lines under, through and over the characters: a style of ScoreLine each, 0 for none. */
    public final int[] scores = new int[3];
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
    /**
     * Multipoint mode (ESC X): characters of a point size, in half points (21 for the
     * normal 10.5 point), at the pitch ESC X chose (fontAdvance, in cells; 0 for the pitch
     * in force) or proportional. Double width and height, condensed and the added space
     * between characters do not apply in it.
     */
    public boolean multipoint;
    public int halfPoints = NORMAL_HALF_POINTS;
    public double fontAdvance;
    /** Proportional spacing (ESC p, ESC !, ESC X 1); drawn only in multipoint mode, at the point size's own width. */
    public boolean proportional;

    /** 10.5 point, in half points. */
    static final int NORMAL_HALF_POINTS = 21;
    /** The point sizes of the printer's scalable fonts, in half points: 8, 10.5, 12, 14, ... 32 point. */
    private static final int[] POINT_SIZES = {16, 21, 24, 28, 32, 36, 42, 44, 48, 52, 56, 60, 64};

    public int widthFactor() {
        if (multipoint) return 1;
        return tripleWidth ? 3 : doubleWidth || lineDoubleWidth ? 2 : 1;
    }

    /** A character's height, in lines of the normal character's: 2 for double height, the point size's in multipoint mode. */
    public double height() {
        if (!multipoint) return doubleHeight ? 2 : 1;
        double height = (double) halfPoints / NORMAL_HALF_POINTS;
        // 15 characters per inch at 10.5 or 21 point prints the printer's 15-cpi characters, two thirds as tall.
        boolean fifteen = !proportional && fixedAdvance == 0 && Math.abs(fontPitch() - 10 / 15.0) < 1e-9;
        return fifteen && (halfPoints == 21 || halfPoints == 42) ? height * 2 / 3 : height;
    }

    /** The space added after each character, in cells: none in multipoint mode. */
    public double space() {
        return multipoint ? 0 : extraSpace;
    }

    public boolean underlined() {
        return scores[ScoreLine.UNDER] != 0;
    }

    /** The width of a one-cell character, in cells of 1/10 inch, before double width. */
    public double pitchWidth() {
        if (fixedAdvance > 0) return fixedAdvance;
        if (multipoint) return proportional && fontAdvance == 0 ? (double) halfPoints / NORMAL_HALF_POINTS : fontPitch();
        if (compressed) return COMPRESSED_WIDTH;
        if (condensed && cpi == 10) return 10 / 17.14;
        if (condensed && cpi == 12) return 0.5;
        return 10.0 / cpi;
    }

    /** The pitch of multipoint mode's fixed spacing: ESC X's, or the one in force. */
    private double fontPitch() {
        return fontAdvance > 0 ? fontAdvance : 10.0 / cpi;
    }

    public void clear() {
        bold = false;
        java.util.Arrays.fill(scores, 0);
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
        proportional = false;
        endMultipoint();
    }

    /** ESC P, ESC M, ESC g: the pitch, at 10.5 point. */
    void pitch(int charactersPerInch) {
        cpi = charactersPerInch;
        fixedAdvance = 0;
        endMultipoint();
    }

    /** ESC p: proportional spacing on or off, at 10.5 point. */
    void proportional(boolean on) {
        proportional = on;
        fixedAdvance = 0;
        endMultipoint();
    }

    /**
     * ESC X m n: multipoint mode. m 0 keeps the pitch, 1 chooses proportional spacing, 5
     * and above a pitch of 360/m characters per inch (2 to 4 choose nothing); n half
     * points, 0 keeping the size. A size the printer has not is taken as the nearest it
     * has. The pitch that ESC c set is cancelled.
     */
    void selectFont(int m, int n) {
        multipoint = true;
        fixedAdvance = 0;
        if (m == 1) {
            proportional = true;
            fontAdvance = 0;
        } else if (m >= 5) {
            proportional = false;
            fontAdvance = m / 36.0;
        }
        if (n > 0) halfPoints = nearestSize(n);
    }

    static int nearestSize(int halfPoints) {
        int nearest = POINT_SIZES[0];
        for (int size : POINT_SIZES) {
            if (Math.abs(size - halfPoints) < Math.abs(nearest - halfPoints)) nearest = size;
        }
        return nearest;
    }

    private void endMultipoint() {
        multipoint = false;
        halfPoints = NORMAL_HALF_POINTS;
        fontAdvance = 0;
    }

    /** ESC -, FS - and the section's underline: a single continuous underline, or none. */
    void underline(boolean on) {
        scores[ScoreLine.UNDER] = on ? ScoreLine.SINGLE : 0;
    }

    /** ESC !: pitch and modes at once. */
    void masterSelect(int n) {
        pitch((n & 1) != 0 ? 12 : 10);
        proportional = (n & 2) != 0;
        condensed = (n & 4) != 0;
        bold = (n & 8) != 0;
        doubleStrike = (n & 16) != 0;
        doubleWidth = (n & 32) != 0;
        italic = (n & 64) != 0;
        underline((n & 128) != 0);
    }

    /** FS !: the Chinese characters' modes. */
    void chineseModes(int n) {
        doubleWidth = (n & 4) != 0;
        doubleHeight = (n & 8) != 0;
        underline((n & 128) != 0);
    }

    /** Applies a mode change of the section's; false when the effect is none. */
    public boolean apply(Effect effect) {
        switch (effect) {
            case BOLD_ON: bold = true; return true;
            case BOLD_OFF: bold = false; return true;
            case UNDERLINE_ON: underline(true); return true;
            case UNDERLINE_OFF: underline(false); return true;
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
