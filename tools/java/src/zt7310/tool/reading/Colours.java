package zt7310.tool.reading;

/**
 * The colours a colour printer prints in, as the preview draws them (0xRRGGBB): the seven
 * of ESC r (mixes of its ribbon's or cartridges' inks) and the inks of the raster commands,
 * dark or light. Black is 0, the colour at power-on.
 */
public final class Colours {
    public static final int BLACK = 0x000000;
    private static final int[] ESC_R = {BLACK, 0xE0008C, 0x00A0E0, 0x6A2C91, 0xF0D000, 0xE02020, 0x00A050};
    private static final String[] ESC_R_NAMES = {"black", "magenta", "cyan", "violet", "yellow", "red", "green"};

    private Colours() {}

    /** ESC r n; an n it does not know prints black. */
    static int ofEscR(int n) {
        return n < ESC_R.length ? ESC_R[n] : BLACK;
    }

    static String nameOfEscR(int n) {
        return n < ESC_R.length ? ESC_R_NAMES[n] : "unknown colour " + n + ", black";
    }

    /** ESC ( r and ESC i: an ink (0 black, 1 magenta, 2 cyan, 4 yellow), dark (density 0) or light (1). */
    static int ofInk(int density, int ink) {
        int colour = ink == 1 || ink == 2 || ink == 4 ? ESC_R[ink] : BLACK;
        if (density == 0) return colour;
        if (colour == BLACK) return 0x707070;
        // Light inks: half way to white.
        int r = colour >> 16 & 0xFF;
        int g = colour >> 8 & 0xFF;
        int b = colour & 0xFF;
        return (r + 255) / 2 << 16 | (g + 255) / 2 << 8 | (b + 255) / 2;
    }

    static String nameOfInk(int density, int ink) {
        String name = ink == 0 || ink == 1 || ink == 2 || ink == 4 ? ESC_R_NAMES[ink] : "unknown ink " + ink + ", black";
        return density == 0 ? name : "light " + name;
    }
}
