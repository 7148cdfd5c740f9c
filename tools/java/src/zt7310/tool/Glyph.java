package zt7310.tool;

/**
 * A character on a page. x is where the head stood, in cells of the normal pitch;
 * column is its place in the text grid, where a compressed character still takes whole cells.
 */
final class Glyph {
    final int row;
    final double x;
    final int column;
    final String character;
    /** Cells of the normal pitch it takes without print modes: 1 for ASCII, 2 for GBK's others. */
    final int natural;
    final boolean bold;
    final boolean underline;
    final boolean doubleHeight;
    final boolean compressed;
    /** 1, 2 for double width, 3 for triple width. */
    final int widthFactor;

    Glyph(int row, double x, int column, String character, int natural, PrintModes modes) {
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
    double width() {
        return natural * widthFactor * (compressed ? PrintModes.COMPRESSED_WIDTH : 1.0);
    }

    /** Cells it takes in the text grid. */
    int gridWidth() {
        return natural * widthFactor;
    }
}
