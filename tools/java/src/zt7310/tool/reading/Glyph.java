package zt7310.tool.reading;

/**
 * A character on a page. x is where the head stood, in cells of the normal pitch;
 * column is its place in the text grid, where a compressed character still takes whole cells.
 */
public final class Glyph {
    public final int row;
    public final double x;
    public final int column;
    public final String character;
    /** Cells of the normal pitch it takes without print modes: 1 for ASCII, 2 for GBK's others. */
    public final int natural;
    public final boolean bold;
    public final boolean underline;
    public final boolean doubleHeight;
    public final boolean compressed;
    /** 1, 2 for double width, 3 for triple width. */
    public final int widthFactor;

    public Glyph(int row, double x, int column, String character, int natural, PrintModes modes) {
        this.row = row;
        this.x = x;
        this.column = column;
        this.character = character;
        this.natural = natural;
        this.bold = modes.bold;
        this.underline = modes.underline;
        this.doubleHeight = modes.doubleHeight;
        this.compressed = modes.compressed;
        this.widthFactor = modes.widthFactor();
    }

    /** Cells of the normal pitch it takes on paper. */
    public double width() {
        return natural * widthFactor * (compressed ? PrintModes.COMPRESSED_WIDTH : 1.0);
    }

    /** Cells it takes in the text grid. */
    public int gridWidth() {
        return natural * widthFactor;
    }
}
