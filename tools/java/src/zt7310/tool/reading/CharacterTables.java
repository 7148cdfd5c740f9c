package zt7310.tool.reading;

import java.nio.charset.Charset;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.IllegalCharsetNameException;
import java.nio.charset.UnsupportedCharsetException;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import zt7310.tool.common.ToolError;

/**
 * How the printer reads text bytes: in Chinese mode (FS &, its state at power-on) a GBK
 * pair is one Chinese character; otherwise, and for bytes that start no pair, each byte is
 * a character of the selected single-byte table (ESC t, whose four tables ESC ( t fills),
 * with the national characters of ESC R in place of twelve ASCII ones.
 */
public final class CharacterTables {
    private static final String ITALIC = "italic";
    /** The twelve ASCII positions that the national sets replace, and each set's characters there (ESC R 0 to 13). */
    private static final String POSITIONS = "#$@[\\]^`{|}~";
    private static final String[] COUNTRIES = {
        "USA", "France", "Germany", "UK", "Denmark I", "Sweden", "Italy", "Spain I", "Japan", "Norway", "Denmark II",
        "Spain II", "Latin America", "Korea",
    };
    private static final String[] NATIONAL = {
        "#$@[\\]^`{|}~",
        "#$à°ç§^`éùè¨",
        "#$§ÄÖÜ^`äöüß",
        "£$@[\\]^`{|}~",
        "#$@ÆØÅ^`æøå~",
        "#¤ÉÄÖÅÜéäöåü",
        "#$@°\\é^ùàòèì",
        "₧$@¡Ñ¿^`¨ñ}~",
        "#$@[¥]^`{|}~",
        "#¤ÉÆØÅÜéæøåü",
        "#$ÉÆØÅÜéæøåü",
        "#$á¡Ñ¿é`íñóú",
        "#$á¡Ñ¿éüíñóú",
        "#$@[₩]^`{|}~",
    };

    /** The table chosen when the job does not choose: --charset's, or PC437. */
    private final String defaultTable;
    private boolean defaultDoubleByte;
    /** Whether the job has said how its text reads (Chinese mode on or off, a table), or the reading guessed. */
    private boolean decided;
    /** Whether the start may be guessed (a job's stream, without --charset), and whether the job turned Chinese mode on. */
    private boolean guessable;
    private boolean chineseByJob;
    /** High bytes looked at to guess a job's text, and the share of them that must pair as GBK for Chinese. */
    private static final int GUESS_BYTES = 4096;
    private static final double CHINESE_SHARE = 0.95;
    private final String[] tables = new String[4];
    private int selected;
    private final char[] single = new char[256];
    private String decodedTable;
    private int country;
    boolean doubleByte;
    boolean upperControlsPrinted;
    /** In remote mode (ESC ( R): commands of two letters and a length, up to ESC 00 00 00. */
    boolean remote;
    /** In graphics mode (ESC ( G), where ESC i and ESC . are raster data. */
    boolean graphics;

    /**
     * charset: the single-byte table for text when the job does not select one (a Java
     * charset name such as cp850), or null for PC437 with Chinese characters on.
     * With a charset the printer starts with Chinese characters off.
     */
    public CharacterTables(String charset) {
        defaultTable = charset == null ? "IBM437" : charset;
        defaultDoubleByte = charset == null;
        decided = charset != null;
        guessable = charset == null;
        reset();
    }

    /** Checks a --charset name: a single-byte table that Java can read. */
    public static String checkCharset(String name) {
        try {
            Charset charset = Charset.forName(name);
            if (charset.newEncoder().maxBytesPerChar() > 1) {
                throw ToolError.usage("--charset takes a single-byte character set (cp850, iso-8859-2, ...), not " + name);
            }
            return charset.name();
        } catch (IllegalCharsetNameException | UnsupportedCharsetException e) {
            throw ToolError.usage("--charset " + name + ": no such character set (cp437, cp850, cp852, iso-8859-2, ...)");
        }
    }

    /** ESC @: the tables and modes of power-on. */
    void reset() {
        tables[0] = ITALIC;
        tables[1] = defaultTable;
        tables[2] = defaultTable;
        tables[3] = defaultTable;
        selected = 1;
        country = 0;
        doubleByte = defaultDoubleByte;
        upperControlsPrinted = true;
        decodedTable = null;
        remote = false;
        graphics = false;
    }

    /** ESC t n. */
    void select(int n) {
        selected = n & 3;
        tableChosen();
    }

    /** A job that chooses a table, without having turned Chinese mode on, reads its text in it. */
    private void tableChosen() {
        decided = true;
        if (guessable && !chineseByJob) {
            defaultDoubleByte = false;
            doubleByte = false;
        }
    }

    /** FS & and FS .: Chinese mode on or off, as the job says. */
    void chinese(boolean on) {
        doubleByte = on;
        decided = true;
        chineseByJob |= on;
    }

    /**
     * A job that has not said how its text reads, at its first high byte (at i): in Chinese
     * mode only when its high bytes read as GBK, nearly all in pairs of the GB 2312 rows;
     * else, as a Western job, in PC437 from then on, after a reset too.
     */
    void guess(byte[] bytes, int i, int length) {
        if (decided) return;
        decided = true;
        int high = 0;
        int paired = 0;
        for (int j = i; j < length && high < GUESS_BYTES; j++) {
            int b = bytes[j] & 0xFF;
            if (b == 0x1B || b == 0x1C) break;
            if (b < 0x80) continue;
            int next = j + 1 < length ? bytes[j + 1] & 0xFF : 0;
            if (b >= 0xA1 && b <= 0xF7 && next >= 0xA1 && next <= 0xFE) {
                high += 2;
                paired += 2;
                j++;
            } else {
                high++;
            }
        }
        if (high > 0 && paired >= CHINESE_SHARE * high) return;
        defaultDoubleByte = false;
        doubleByte = false;
    }

    /** The driver's own writes: read from the start the section gives, never guessed. */
    void noGuess() {
        decided = true;
        guessable = false;
    }

    /** Whether the text at a high byte still waits for the guess. */
    boolean undecided() {
        return !decided;
    }

    /** ESC R n. */
    void country(int n) {
        if (n < COUNTRIES.length) country = n;
    }

    /** ESC ( t: fills table n with a code page; one that is not known leaves the table as it was. */
    void assign(int table, int d2, int d3) {
        String name = codePage(d2, d3);
        if (table < 4 && name != null) tables[table] = name;
        tableChosen();
    }

    static String countryName(int n) {
        return n < COUNTRIES.length ? COUNTRIES[n] : "unknown set " + n + ", unchanged";
    }

    static String codePageName(int d2, int d3) {
        String name = codePage(d2, d3);
        return name == null ? "unknown code page " + d2 + "/" + d3 : name.equals(ITALIC) ? ITALIC : name;
    }

    /**
     * The code page of ESC ( t's d2 and d3 as a Java charset, or null when the printer's list
     * has none such or this Java cannot read it.
     */
    private static String codePage(int d2, int d3) {
        if (d2 == 0 && d3 == 0) return ITALIC;
        String name = null;
        if (d3 == 0 && d2 < PC_TABLES.length) name = PC_TABLES[d2];
        // 29 and n: ISO 8859-n.
        if (d2 == 29 && d3 >= 1 && d3 <= 16) name = "ISO-8859-" + d3;
        if (name == null) return null;
        try {
            return Charset.isSupported(name) ? Charset.forName(name).name() : null;
        } catch (IllegalCharsetNameException e) {
            return null;
        }
    }

    /** ESC ( t's code pages d2 (with d3 0), as Java names them; null where there is none. */
    private static final String[] PC_TABLES = {
        null, "IBM437", null, "IBM850", "x-IBM851", "x-IBM853", "IBM855", "IBM860", "IBM863", "IBM865",
        "IBM852", "IBM857", "IBM862", "IBM864", "IBM866",
    };

    /** Whether the byte is a character of the single-byte table, rather than a control code. */
    boolean printable(int b) {
        if (b < 0x20 || b == 0x7F) return false;
        if (b >= 0x80 && b < 0xA0) return upperControlsPrinted && !tables[selected].equals(ITALIC);
        return true;
    }

    /** The character of a single byte in the selected table and national set. */
    char character(int b) {
        if (b < 0x80) {
            int at = country == 0 ? -1 : POSITIONS.indexOf(b);
            return at < 0 ? (char) b : NATIONAL[country].charAt(at);
        }
        String table = tables[selected];
        if (!table.equals(decodedTable)) decode(table);
        return single[b];
    }

    private void decode(String table) {
        decodedTable = table;
        if (table.equals(ITALIC)) {
            for (int b = 0x80; b < 0x100; b++) single[b] = character(b - 0x80);
            return;
        }
        CharsetDecoder decoder = Charset.forName(table).newDecoder()
                .onMalformedInput(CodingErrorAction.REPLACE).onUnmappableCharacter(CodingErrorAction.REPLACE)
                .replaceWith("\uFFFD");
        for (int b = 0x80; b < 0x100; b++) {
            try {
                CharBuffer c = decoder.reset().decode(ByteBuffer.wrap(new byte[] {(byte) b}));
                single[b] = c.length() == 1 ? c.get(0) : '\uFFFD';
            } catch (java.nio.charset.CharacterCodingException e) {
                single[b] = '\uFFFD';
            }
        }
    }
}
