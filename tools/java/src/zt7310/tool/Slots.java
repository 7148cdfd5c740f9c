package zt7310.tool;

/**
 * What each sequence slot is for: its meaning in a few words, which keywords send it,
 * and what it does on the page.
 */
final class Slots {
    static final int COUNT = 35;
    static final int COLUMN_SPACING = 6;
    static final int LINE_SPACING = 7;
    static final int COMPRESS = 34;
    /** COMPRESS always sends this many bytes of its slot, 00 bytes included. */
    static final int COMPRESS_LENGTH = 4;
    /** CPI sends this many bytes of its slot, then its argument in decimal digits. */
    static final int COLUMN_SPACING_PREFIX = 3;

    private static final Object[][] TABLE = {
        {"carriage return", "CR, ABSROW, RLTROW", Effect.CARRIAGE_RETURN},
        {"line feed", "LF, FF", Effect.LINE_FEED},
        {"eject", "LF, FF at the page end; ABSROW beyond it", Effect.EJECT},
        {"double height", "DUHEIGHT", Effect.DOUBLE_HEIGHT_ON},
        {"bold", "BOLDFONT", Effect.BOLD_ON},
        {"normal font", "NORMFONT", Effect.NORMAL},
        {"column spacing", "CPI n: 3 bytes, then n in digits", Effect.NONE},
        {"line spacing", "LPI n: then the byte n", Effect.NONE},
        {"top margin", "", Effect.NONE},
        {"page length", "", Effect.NONE},
        {"absolute row", "", Effect.NONE},
        {"relative row", "", Effect.NONE},
        {"absolute column", "", Effect.NONE},
        {"relative column", "", Effect.NONE},
        {"close auxiliary port", "", Effect.NONE},
        {"reopen auxiliary port", "", Effect.NONE},
        {"paper edge detection", "", Effect.NONE},
        {"no paper edge detection", "", Effect.NONE},
        {"double width", "DUWIDTH", Effect.DOUBLE_WIDTH_ON},
        {"cancel double width", "NODUWIDTH", Effect.DOUBLE_WIDTH_OFF},
        {"cancel double height", "NODUHEIGHT", Effect.DOUBLE_HEIGHT_OFF},
        {"double height and width", "", Effect.DOUBLE_BOTH_ON},
        {"cancel double height and width", "", Effect.DOUBLE_BOTH_OFF},
        {"cancel bold", "NOBOLDFONT", Effect.BOLD_OFF},
        {"reset", "RESET, INIT", Effect.RESET},
        {"automatic operation", "", Effect.NONE},
        {"KORALDEN mode", "", Effect.NONE},
        {"operator request", "", Effect.NONE},
        {"triple width", "", Effect.TRIPLE_WIDTH_ON},
        {"cancel triple width", "", Effect.TRIPLE_WIDTH_OFF},
        {"underline", "", Effect.UNDERLINE_ON},
        {"cancel underline", "", Effect.UNDERLINE_OFF},
        {"initialisation", "", Effect.RESET},
        {"wait for paper", "", Effect.NONE},
        {"horizontal compression", "COMPRESS: always 4 bytes", Effect.COMPRESS_ON},
    };

    private Slots() {}

    static String meaning(int slot) {
        return (String) TABLE[slot][0];
    }

    /** The keywords that send the slot; empty when none does. */
    static String sentBy(int slot) {
        return (String) TABLE[slot][1];
    }

    static Effect effect(int slot) {
        return (Effect) TABLE[slot][2];
    }
}
