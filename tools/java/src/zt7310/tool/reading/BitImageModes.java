package zt7310.tool.reading;

/**
 * The densities of bit-image graphics (ESC *, and ESC K, L, Y, Z as modes 0 to 3): dots a
 * column and horizontal dots per inch. A mode the printer does not know still has a
 * length, from the dots of its range, but draws nothing.
 */
final class BitImageModes {
    private BitImageModes() {}

    /** Dots per inch across, 0 for a mode the printer does not know. */
    static int dpi(int mode) {
        switch (mode) {
            case 0: case 32: return 60;
            case 1: case 2: case 33: return 120;
            case 3: return 240;
            case 4: return 80;
            case 5: return 72;
            case 6: case 38: return 90;
            case 7: return 144;
            case 39: case 71: return 180;
            case 40: case 72: case 73: return 360;
            default: return 0;
        }
    }

    /** Dots a column: 8, 24 or 48. */
    static int dots(int mode) {
        return mode < 32 ? 8 : mode < 64 ? 24 : 48;
    }

    static int bytesPerColumn(int mode) {
        return dots(mode) / 8;
    }
}
