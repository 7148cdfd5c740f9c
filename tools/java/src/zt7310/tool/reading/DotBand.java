package zt7310.tool.reading;

/**
 * One bit image as the head printed it: columns of dots from where it stood, at a
 * density across and a dot spacing down. x in cells of 1/10 inch, y in 1/1080 inch (the
 * printer's vertical unit) from the top of the form. Its dots are kept as they came:
 * column by column (bit images), or row by row (raster graphics).
 */
public final class DotBand {
    public final double x;
    public final long y;
    /** Columns per inch. */
    public final double dpi;
    /** Dots a column: 8, 9, 24 or 48 (for raster data, its rows). */
    public final int dots;
    /** From one dot to the next down, in 1/1080 inch. */
    public final double pitch;
    /** The ink, 0xRRGGBB (see Colours). */
    public final int colour;
    /** The nozzle group of raster rows (ESC i's colour byte), or -1 for images the whole head prints. */
    final int ink;
    public final int columns;
    private final int bytesPerColumn;
    /** For data kept row by row, the bytes a row; 0 when kept column by column. */
    private final int bytesPerRow;
    private final byte[] data;

    DotBand(double x, long y, double dpi, int dots, double pitch, int columns, int bytesPerColumn, byte[] data, int colour) {
        this(x, y, dpi, dots, pitch, columns, bytesPerColumn, 0, data, colour, -1);
    }

    /** Raster graphics: rows of columns dots, bytesPerRow each. */
    static DotBand rows(double x, long y, double dpi, int rows, double pitch, int columns, byte[] data, int colour) {
        return rows(x, y, dpi, rows, pitch, columns, data, colour, -1);
    }

    /** Raster rows of one ink's nozzles. */
    static DotBand rows(double x, long y, double dpi, int rows, double pitch, int columns, byte[] data, int colour, int ink) {
        return new DotBand(x, y, dpi, rows, pitch, columns, 0, (columns + 7) / 8, data, colour, ink);
    }

    private DotBand(double x, long y, double dpi, int dots, double pitch, int columns, int bytesPerColumn, int bytesPerRow,
            byte[] data, int colour, int ink) {
        this.ink = ink;
        this.x = x;
        this.y = y;
        this.dpi = dpi;
        this.dots = dots;
        this.pitch = pitch;
        this.columns = columns;
        this.bytesPerColumn = bytesPerColumn;
        this.bytesPerRow = bytesPerRow;
        this.data = data;
        this.colour = colour;
    }

    /** Whether the dot-th dot from the top of a column is printed. */
    public boolean dot(int column, int dot) {
        if (bytesPerRow > 0) return (data[dot * bytesPerRow + column / 8] & 0x80 >> column % 8) != 0;
        return (data[column * bytesPerColumn + dot / 8] & 0x80 >> dot % 8) != 0;
    }

    /** Whether the column may print a dot (for rows: always, as finding out costs as much as drawing). */
    public boolean any(int column) {
        if (bytesPerRow > 0) return true;
        for (int i = column * bytesPerColumn; i < (column + 1) * bytesPerColumn; i++) {
            if (data[i] != 0) return true;
        }
        return false;
    }

    /** The right edge, in cells. */
    public double right() {
        return x + columns * 10.0 / dpi;
    }

    /** The bottom edge, in 1/1080 inch. */
    public long bottom() {
        return y + (long) Math.ceil(dots * pitch - 1e-9);
    }

    int size() {
        return data.length;
    }

    /** The same dots, up units of 1/1080 inch higher on the form. */
    DotBand raised(long up) {
        return new DotBand(x, y - up, dpi, dots, pitch, columns, bytesPerColumn, bytesPerRow, data, colour, ink);
    }

    /** For data kept row by row: the bytes of a row, and where the row starts in them. */
    int bytesPerRow() {
        return bytesPerRow;
    }

    byte[] data() {
        return data;
    }
}
