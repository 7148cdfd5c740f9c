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
    /**
     * The inks of ESC ( r and ESC i by the low four bits of their colour byte: those of ESC r,
     * then red, blue, the clear gloss optimiser (drawn as the faint sheen it leaves), orange
     * and green. A code no writer uses (12 to 15) prints black.
     */
    private static final int[] INKS = {BLACK, 0xE0008C, 0x00A0E0, 0x6A2C91, 0xF0D000, 0xE02020, 0x00A050, 0xE02020, 0x2040D0,
        0xE8E8E8, 0xF08000, 0x00A050};
    private static final String[] INK_NAMES = {"black", "magenta", "cyan", "violet", "yellow", "red", "green", "red", "blue",
        "gloss optimiser", "orange", "green"};
    /** Dark yellow (yellow of density 2). */
    private static final int DARK_YELLOW = 0xC0A000;

    private Colours() {}

    /** ESC r n; an n it does not know prints black. */
    static int ofEscR(int n) {
        return n < ESC_R.length ? ESC_R[n] : BLACK;
    }

    static String nameOfEscR(int n) {
        return n < ESC_R.length ? ESC_R_NAMES[n] : "unknown colour " + n + ", black";
    }

    /**
     * ESC ( r and ESC i: an ink (the low four bits of ESC i's colour byte) at a density (its
     * high four bits): 0 dark; 1 light, half way to white; 3 light light (a grey of black), a
     * quarter of the way; 2 dark yellow for yellow; the others (4 and 6: photo or matte
     * black, and the second cartridges of some printers) the ink itself.
     */
    static int ofInk(int density, int ink) {
        int colour = ink < INKS.length ? INKS[ink] : BLACK;
        switch (density) {
            case 1:
                return ink == 0 ? 0x707070 : towardWhite(colour, 1, 2);
            case 2:
                return ink == 4 ? DARK_YELLOW : colour;
            case 3:
                return ink == 0 ? 0xB0B0B0 : towardWhite(colour, 3, 4);
            default:
                return colour;
        }
    }

    static String nameOfInk(int density, int ink) {
        String name = ink < INK_NAMES.length ? INK_NAMES[ink] : "unknown ink " + ink + ", black";
        switch (density) {
            case 0:
                return name;
            case 1:
                return "light " + name;
            case 2:
                return ink == 4 ? "dark yellow" : name + " (density 2)";
            case 3:
                return "light light " + name;
            case 4:
                return ink == 0 ? "photo black" : name + " (density 4)";
            default:
                return name + " (density " + density + ")";
        }
    }

    /** The colour part of the way to white: parts of whole. */
    private static int towardWhite(int colour, int parts, int whole) {
        int mixed = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
            int c = colour >> shift & 0xFF;
            mixed |= c + (255 - c) * parts / whole << shift;
        }
        return mixed;
    }
}
