package zt7310.tool.reading;

/**
 * A character on a page. x is where the head stood, in cells of 1/10 inch; y the line it
 * stood on, in lines of 1/6 inch from the top of the form (fractions for other line
 * spacings). row and column are its place in the text grid, where a character takes whole
 * cells.
 */
public final class Glyph {
    public final int row;
    public final double y;
    public final double x;
    public final int column;
    public final String character;
    /** The character's code point, as the drawings look it up in their fonts. */
    public final int codePoint;
    /** Cells it takes without print modes: 1, or 2 for GBK's characters past ASCII. */
    public final int natural;
    public final boolean bold;
    /** Whether it is underlined, in any style (the lines themselves are the sheet's ScoreLines). */
    public final boolean underline;
    /** Double height (ESC w and the like), which multipoint mode does not apply. */
    public final boolean doubleHeight;
    /** Its height in lines of the normal character's: 1, 2 for double height, the point size's in multipoint mode. */
    public final double height;
    public final boolean italic;
    /** 1, 2 for double width, 3 for triple width. */
    public final int widthFactor;
    /** Cells of 1/10 inch that one natural cell takes at the pitch, double width included. */
    public final double cellWidth;
    /** The colour it is printed in, 0xRRGGBB. */
    public final int colour;

    public Glyph(double y, double x, int column, String character, int natural, PrintModes modes) {
        this(y, x, column, character.codePointAt(0), character, natural, modes);
    }

    Glyph(double y, double x, int column, int codePoint, String character, int natural, PrintModes modes) {
        this.codePoint = codePoint;
        this.y = y;
        this.row = (int) Math.round(y);
        this.x = x;
        this.column = column;
        this.character = character;
        this.natural = natural;
        this.bold = modes.bold || modes.doubleStrike;
        this.underline = modes.underlined();
        this.doubleHeight = modes.doubleHeight && !modes.multipoint;
        this.height = modes.height();
        this.italic = modes.italic;
        this.widthFactor = modes.widthFactor();
        this.cellWidth = modes.pitchWidth() * widthFactor;
        this.colour = modes.colour;
    }

    private Glyph(Glyph glyph, double dx) {
        codePoint = glyph.codePoint;
        y = glyph.y;
        row = glyph.row;
        x = glyph.x + dx;
        column = glyph.column + (int) Math.round(dx);
        character = glyph.character;
        natural = glyph.natural;
        bold = glyph.bold;
        underline = glyph.underline;
        doubleHeight = glyph.doubleHeight;
        height = glyph.height;
        italic = glyph.italic;
        widthFactor = glyph.widthFactor;
        cellWidth = glyph.cellWidth;
        colour = glyph.colour;
    }

    /** The same character dx cells further across (a justified line's). */
    Glyph moved(double dx) {
        return dx == 0 ? this : new Glyph(this, dx);
    }

    /** Cells of 1/10 inch it takes on paper. */
    public double width() {
        return natural * cellWidth;
    }

    /** Cells it takes in the text grid. */
    public int gridWidth() {
        return natural * widthFactor;
    }
}
