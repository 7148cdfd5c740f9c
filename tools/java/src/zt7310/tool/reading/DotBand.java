package zt7310.tool.reading;

/**
 * One bit image as the head printed it: columns of dots from where it stood, at a
 * density across and a dot spacing down. x in cells of 1/10 inch, y in 1/1080 inch (the
 * printer's vertical unit) from the top of the form. Its dots are kept as they came:
 * column by column (bit images), or row by row (raster graphics), the rows still
 * run-length coded when they came so, so that a sheet of photo data takes about the
 * memory its bytes took on the line; {@link #decoded} opens them for drawing.
 *
 * Raster rows may give each dot a size in two bits (1 small, 2 medium, 3 large); a dot
 * of one bit is large.
 */
public final class DotBand {
    /** The largest dot's size: the size of every dot of one bit. */
    public static final int LARGE = 3;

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
    /** Bits a dot: 1, or 2 for raster rows that give each dot's size. */
    public final int bits;
    private final int bytesPerColumn;
    /** For data kept row by row, the bytes a row once decoded; 0 when kept column by column. */
    private final int bytesPerRow;
    /** For data kept row by row: 1 when run-length coded as the printer received it, else 0. */
    private final int coding;
    private final byte[] data;

    DotBand(double x, long y, double dpi, int dots, double pitch, int columns, int bytesPerColumn, byte[] data, int colour) {
        this(x, y, dpi, dots, pitch, columns, bytesPerColumn, 0, 1, 0, data, colour, -1);
    }

    /**
     * Raster rows of one ink's nozzles (ink -1: of the whole head): rows of columns dots,
     * bits each, data as sent (coding 0) or run-length coded (1).
     */
    static DotBand rows(double x, long y, double dpi, int rows, double pitch, int columns, int bits, int coding, byte[] data,
            int colour, int ink) {
        return new DotBand(x, y, dpi, rows, pitch, columns, 0, (columns * bits + 7) / 8, bits, coding, data, colour, ink);
    }

    private DotBand(double x, long y, double dpi, int dots, double pitch, int columns, int bytesPerColumn, int bytesPerRow,
            int bits, int coding, byte[] data, int colour, int ink) {
        this.ink = ink;
        this.x = x;
        this.y = y;
        this.dpi = dpi;
        this.dots = dots;
        this.pitch = pitch;
        this.columns = columns;
        this.bits = bits;
        this.bytesPerColumn = bytesPerColumn;
        this.bytesPerRow = bytesPerRow;
        this.coding = coding;
        this.data = data;
        this.colour = colour;
    }

    /** The dots opened for reading with {@link #size}: the rows decoded (a fresh array), or the columns as kept. */
    public byte[] decoded() {
        if (bytesPerRow == 0 || coding == 0 && data.length == (long) bytesPerRow * dots) return data;
        byte[] out = new byte[Math.multiplyExact(bytesPerRow, dots)];
        if (coding == 0) {
            System.arraycopy(data, 0, out, 0, Math.min(data.length, out.length));
            return out;
        }
        int at = 0;
        for (int i = 0; i < data.length && at < out.length;) {
            int counter = data[i++] & 0xFF;
            if (counter < 128) {
                for (int k = 0; k <= counter && i < data.length && at < out.length; k++) out[at++] = data[i++];
            } else if (i < data.length) {
                byte b = data[i++];
                for (int k = 0; k < 257 - counter && at < out.length; k++) out[at++] = b;
            }
        }
        return out;
    }

    /** The size of the dot-th dot from the top of a column, 0 when none is printed; decoded is what {@link #decoded} gave. */
    public int size(byte[] decoded, int column, int dot) {
        if (bytesPerRow == 0) return (decoded[column * bytesPerColumn + dot / 8] & 0x80 >> dot % 8) != 0 ? LARGE : 0;
        if (bits == 1) return (decoded[dot * bytesPerRow + column / 8] & 0x80 >> column % 8) != 0 ? LARGE : 0;
        return decoded[dot * bytesPerRow + column / 4] >> 6 - 2 * (column % 4) & 3;
    }

    /** Whether the column may print a dot (for rows: always, as finding out costs as much as drawing). */
    public boolean any(byte[] decoded, int column) {
        if (bytesPerRow > 0) return true;
        for (int i = column * bytesPerColumn; i < (column + 1) * bytesPerColumn; i++) {
            if (decoded[i] != 0) return true;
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

    /** Bytes kept. */
    int size() {
        return data.length;
    }

    /** The same dots, up units of 1/1080 inch higher on the form. */
    DotBand raised(long up) {
        return new DotBand(x, y - up, dpi, dots, pitch, columns, bytesPerColumn, bytesPerRow, bits, coding, data, colour, ink);
    }
}
