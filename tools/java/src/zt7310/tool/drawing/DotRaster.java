package zt7310.tool.drawing;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import zt7310.tool.reading.DotBand;
import zt7310.tool.reading.Sheet;

/**
 * The bit images of a sheet as one picture of dots: one bit a pixel, rows from the top, the
 * leftmost pixel in a byte's high bit. Its resolution is the finest the images need: the
 * densest of their densities across, and down the finest step between their dots and
 * bands (so that the passes of an interlaced image fall between each other), within
 * MAX_PIXELS. A colour printer's images make one picture per ink ({@link #layers}).
 */
public final class DotRaster {
    private static final long MAX_PIXELS = 64L << 20;
    private static final int MAX_DPI_DOWN = 360;
    private static final int MAX_DPI_ACROSS = 720;

    /** The top left corner: in cells of 1/10 inch, and in 1/1080 inch from the top of the form. */
    public final double left;
    public final long top;
    public final int width;
    public final int height;
    public final int dpiAcross;
    public final int dpiDown;
    /** Bytes a row. */
    public final int stride;
    public final byte[] bits;
    /** The ink, 0xRRGGBB. */
    public final int colour;

    private DotRaster(double left, long top, int width, int height, int dpiAcross, int dpiDown, int colour) {
        this.colour = colour;
        this.left = left;
        this.top = top;
        this.width = width;
        this.height = height;
        this.dpiAcross = dpiAcross;
        this.dpiDown = dpiDown;
        stride = (width + 7) / 8;
        bits = new byte[stride * height];
    }

    /**
     * The sheet's bit images as one picture for each ink, in the order the inks came; none
     * when it has none. Each picture is drawn only when asked for, so that a sheet of many
     * inks holds one at a time.
     *
     * Dots of every size are drawn whole: a printer's smallest dot is sized to fill its cell
     * at its finest resolution (a solid fill at 720 dpi may be all small dots), so a size
     * tells no tone of its own.
     */
    public static List<Layer> layers(List<DotBand> bands) {
        Map<Integer, Layer> byInk = new LinkedHashMap<>();
        for (DotBand band : bands) byInk.computeIfAbsent(band.colour, Layer::new).bands.add(band);
        return new ArrayList<>(byInk.values());
    }

    /** The dots of one ink. */
    public static final class Layer {
        public final int colour;
        private final List<DotBand> bands = new ArrayList<>();

        private Layer(int colour) {
            this.colour = colour;
        }

        public DotRaster draw() {
            return of(bands, colour);
        }
    }

    /** Bands of one ink as one picture. */
    private static DotRaster of(List<DotBand> bands, int colour) {
        double left = Double.MAX_VALUE;
        double right = 0;
        long top = Long.MAX_VALUE;
        long bottom = Long.MIN_VALUE;
        double across = 0;
        for (DotBand band : bands) {
            left = Math.min(left, band.x);
            right = Math.max(right, band.right());
            top = Math.min(top, band.y);
            bottom = Math.max(bottom, band.bottom());
            across = Math.max(across, band.dpi);
        }
        // Steps in quarters of the printer's 1/1080 inch, so that rows 1/1440 inch apart are told apart.
        long step = 0;
        for (DotBand band : bands) step = gcd(gcd(step, Math.round(band.pitch * 4)), 4 * (band.y - top));
        int down = (int) Math.min(MAX_DPI_DOWN, 4320 / Math.max(1, Math.min(step, 4320)));
        down = Math.max(down, 1);
        int acrossDpi = (int) Math.min(MAX_DPI_ACROSS, Math.ceil(across - 1e-9));
        long width;
        long height;
        while (true) {
            // Less a hair, so that a whole number of columns computed in floating point stays whole.
            width = Math.max(1, (long) Math.ceil((right - left) / 10 * acrossDpi - 1e-6));
            height = Math.max(1, (bottom - top) * down / 1080);
            if (width * height <= MAX_PIXELS || (acrossDpi <= 1 && down <= 1)) break;
            acrossDpi = Math.max(1, acrossDpi / 2);
            down = Math.max(1, down / 2);
        }
        DotRaster raster = new DotRaster(left, top, (int) width, (int) height, acrossDpi, down, colour);
        for (DotBand band : bands) raster.paint(band);
        return raster;
    }

    private void paint(DotBand band) {
        byte[] data = band.decoded();
        double columnWidth = (double) dpiAcross / band.dpi;
        double start = (band.x - left) / 10 * dpiAcross;
        double dotHeight = band.pitch * dpiDown / 1080.0;
        double bandTop = (band.y - top) * dpiDown / 1080.0;
        for (int c = 0; c < band.columns; c++) {
            if (!band.any(data, c)) continue;
            int x0 = (int) Math.round(start + c * columnWidth);
            int x1 = Math.min(width, Math.max(x0 + 1, (int) Math.round(start + (c + 1) * columnWidth)));
            for (int d = 0; d < band.dots; d++) {
                if (band.size(data, c, d) == 0) continue;
                int y0 = (int) Math.round(bandTop + d * dotHeight);
                int y1 = Math.min(height, Math.max(y0 + 1, (int) Math.round(bandTop + (d + 1) * dotHeight)));
                for (int y = y0; y < y1; y++) {
                    for (int x = x0; x < x1; x++) bits[y * stride + (x >> 3)] |= (byte) (0x80 >> (x & 7));
                }
            }
        }
    }

    public boolean dot(int x, int y) {
        return (bits[y * stride + (x >> 3)] & 0x80 >> (x & 7)) != 0;
    }

    private static long gcd(long a, long b) {
        a = Math.abs(a);
        b = Math.abs(b);
        while (b != 0) {
            long t = a % b;
            a = b;
            b = t;
        }
        return a;
    }
}
