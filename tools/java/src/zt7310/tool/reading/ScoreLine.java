package zt7310.tool.reading;

/**
 * A score line on a sheet: an underline, a strike-through or an overscore, single or
 * double, continuous or broken, under a run of characters printed one after the other.
 * Spaces printed as characters are scored; the head's moves (tabs, absolute and relative
 * positions) are not, so they break the run. x and width are in cells of 1/10 inch, y in
 * lines of 1/6 inch as a glyph's; height is the characters' height in lines (1, 2 for
 * double height, the point size's in multipoint mode), which places the strike-through and
 * the overscore.
 */
public final class ScoreLine {
    public static final int UNDER = 0;
    public static final int THROUGH = 1;
    public static final int OVER = 2;
    /** Styles, as bits: one line, two, and broken rather than continuous. */
    public static final int SINGLE = 1;
    public static final int DOUBLE = 2;
    public static final int BROKEN = 4;
    /** Two lines of a double score are this far apart, in lines of 1/6 inch. */
    public static final double DOUBLE_GAP = 0.15;

    public final int position;
    public final int style;
    public final double x;
    public final double width;
    public final double y;
    public final double height;
    public final int colour;

    ScoreLine(int position, int style, double x, double width, double y, double height, int colour) {
        this.position = position;
        this.style = style;
        this.x = x;
        this.width = width;
        this.y = y;
        this.height = height;
        this.colour = colour;
    }

    /**
     * The style ESC ( - asks for with its last parameter: bit 0 a single line, bit 1 a
     * double one (which wins when both are set: the two cannot be combined), bit 2 broken;
     * 0 when neither line is asked for, which cancels the score.
     */
    public static int style(int d) {
        if ((d & 3) == 0) return 0;
        return ((d & 2) != 0 ? DOUBLE : SINGLE) | (d & BROKEN);
    }

    public boolean isDouble() {
        return (style & DOUBLE) != 0;
    }

    public boolean broken() {
        return (style & BROKEN) != 0;
    }

    /**
     * Where the line-th line (0, or 1 for a double score's second) runs, in lines of 1/6
     * inch above the characters' baseline: an underline just below it, a strike-through
     * across the middle of the capitals, an overscore above them; the second line of a
     * double score away from the characters (both around the middle for a strike-through).
     */
    public double offset(int line) {
        switch (position) {
            case UNDER: return -0.1 - DOUBLE_GAP * line;
            case THROUGH: return 0.27 * height + (isDouble() ? DOUBLE_GAP * (line - 0.5) : 0);
            default: return 0.72 * height + DOUBLE_GAP * line;
        }
    }

    /** Whether next continues this line: the same kind, place and colour, starting where this one ends. */
    boolean continuedBy(ScoreLine next) {
        return next.position == position && next.style == style && next.colour == colour && next.y == y
                && next.height == height && Math.abs(x + width - next.x) < 1e-9;
    }

    ScoreLine joined(ScoreLine next) {
        return new ScoreLine(position, style, x, next.x + next.width - x, y, height, colour);
    }

    /** The same line dx cells further across, wider by widen cells. */
    ScoreLine moved(double dx, double widen) {
        return new ScoreLine(position, style, x + dx, width + widen, y, height, colour);
    }
}
