package zt7310.tool.reading;

import java.nio.charset.StandardCharsets;

/**
 * Data in another printer's language, told by how it starts: page printers' job languages
 * and page description languages that a dot-matrix printer would print as pages of stray
 * characters. The preview names them and draws nothing.
 */
public final class PrinterLanguages {
    /** The bytes a job's start is judged by. */
    public static final int SAMPLE = 1 << 16;
    /** Commands in the page printers' escape syntax within the sample that make a job theirs. */
    private static final int PCL_COMMANDS = 3;
    private static final int ESC = 0x1B;
    private static final int GS_LEAD = 64;
    private static final int GS = 0x1D;
    private static final int FS = 0x1C;

    private PrinterLanguages() {}

    /** The language of a job that starts with bytes[0, length), or null when it may be data for this printer. */
    public static String of(byte[] bytes, int length) {
        int i = 0;
        // Line ends, NULs and the end-of-job byte some spoolers put before PostScript. Spaces
        // are not skipped: a line of text that begins with spaces and "%!" is still text.
        while (i < length && (bytes[i] == 0 || bytes[i] == 4 || bytes[i] == '\r' || bytes[i] == '\n')) i++;
        if (startsWith(bytes, i, length, "\033%-12345X") || startsWith(bytes, i, length, "@PJL")) {
            String entered = entered(bytes, length, "@PJL ENTER LANGUAGE");
            if (entered == null) entered = afterSignature(bytes, i, length);
            return "PJL (a page printer's job language)" + (entered == null ? "" : " for " + entered);
        }
        // The job language's lines lead inkjet jobs in this printer's set too: only one that enters another language is refused.
        if (startsWith(bytes, i, length, "\033\001@EJL")) {
            // "@EJL ENTER LANGUAGE = ...", or as short as "@EJL EN LA=...".
            String entered = entered(bytes, length, "@EJL EN");
            if (entered == null || (entered.startsWith("ESC/P") && !entered.startsWith("ESC/PAGE"))) return null;
            return "EJL (a page printer's job language) for " + entered;
        }
        String language = afterSignature(bytes, i, length);
        if (language != null) return language;
        int pcl = 0;
        int gs = 0;
        for (int j = i; j < length && pcl < PCL_COMMANDS && gs < PCL_COMMANDS; j++) {
            if (bytes[j] == ESC && pclCommand(bytes, j, length)) pcl++;
            // The page printers' GS commands lead their jobs (after a few mode commands): counted only
            // once one came within the first GS_LEAD bytes, which random bytes seldom give.
            if (bytes[j] == GS && (gs > 0 || j - i < GS_LEAD) && gsCommand(bytes, j, length)) gs++;
        }
        if (pcl >= PCL_COMMANDS) return "PCL (a page printer's command language)";
        return gs >= PCL_COMMANDS ? "a page printer's GS command language" : null;
    }

    /** Files of other kinds, by the signature they start with: no printer's language at all. */
    private static final String[][] FILES = {
        {"PK\003\004", "a ZIP archive"}, {"PK\005\006", "a ZIP archive"}, {"\037\213", "a gzip file"},
        {"BZh", "a bzip2 file"}, {"\3757zXZ\000", "an xz file"}, {"7z\274\257\047\034", "a 7z archive"},
        {"\211PNG\r\n\032\n", "a PNG picture"}, {"\377\330\377", "a JPEG picture"}, {"GIF8", "a GIF picture"},
        {"\177ELF", "a program (ELF)"}};
    private static final String NOT_PRINTER_DATA = " (no printer's language)";
    /** How near its start a reading lost makes a job no printer data, and the text read right before that which makes it some. */
    private static final int LOST_AT_START = 256;
    private static final int SOME_TEXT = 32;

    /**
     * Whether a job that starts with start[0, length), its first SAMPLE bytes or fewer (and is
     * no other printer's language), is no printer data at all: null when it may be, else why
     * not. The reader loses its way (Bearings) in its first bytes, having read before that
     * place no command it knows (of ESC or FS: a control byte comes by chance) and hardly any text: random bytes and files of other kinds,
     * where another printer's job starts with a reset or a mode it knows, and a job that
     * goes astray does so after what it read right.
     */
    public static String noPrinterData(PrinterReader reader, byte[] start, int length) {
        Bearings bearings = new Bearings();
        // Where each piece read right starts, and whether it is a command (else the text's length).
        long[] at = new long[LOST_AT_START];
        int[] text = new int[LOST_AT_START];
        int[] read = {0};
        // Read as the stream reads its first part (of SAMPLE bytes: the same choices of text
        // tables), not as the last: a command still waiting for its bytes past it is no stray.
        reader.forJob().readPart(start, length, false, token -> {
            if (bearings.lost() != null || !bearings.piece(start, token, token.start)) return;
            boolean stray = token.effect == Effect.UNEXPLAINED || token.effect == Effect.UNKNOWN_COMMAND;
            if (stray || read[0] == LOST_AT_START || token.start >= LOST_AT_START) return;
            at[read[0]] = token.start;
            boolean escape = start[token.start] == ESC || start[token.start] == FS;
            text[read[0]++] = token.command != null && token.effect == Effect.COMMAND && escape ? -1
                    : token.printed != null ? token.end - token.start : 0;
        });
        if (bearings.lost() == null || bearings.lostAt() >= LOST_AT_START) return null;
        int textBefore = 0;
        for (int i = 0; i < read[0] && at[i] < bearings.lostAt(); i++) {
            if (text[i] < 0) return null;
            textBefore += text[i];
        }
        if (textBefore >= SOME_TEXT) return null;
        return "no printer data: the reading finds no command it knows from byte " + bearings.lostAt() + " on";
    }

    /** The language a job starts in, by its signature at i, or null. */
    private static String afterSignature(byte[] bytes, int i, int length) {
        for (String[] file : FILES) {
            if (startsWith(bytes, i, length, file[0])) return file[1] + NOT_PRINTER_DATA;
        }
        if (startsWith(bytes, i, length, "%PDF-")) return "PDF";
        if (startsWith(bytes, i, length, "%!")) return "PostScript";
        if (startsWith(bytes, i, length, ") HP-PCL XL")) return "PCL XL (a page printer's binary language)";
        if (startsWith(bytes, i, length, "\033%0B") || startsWith(bytes, i, length, "\033%1B")
                || startsWith(bytes, i, length, "IN;")) {
            return "HP-GL/2 (a plotter language)";
        }
        // A reset (bold on in this printer's set) and a command of the page printers' escape syntax.
        int at = startsWith(bytes, i, length, "\033E") ? i + 2 : i;
        if (at < length && bytes[at] == ESC && pclCommand(bytes, at, length)) return "PCL (a page printer's command language)";
        return null;
    }

    /**
     * A command of the page printers' escape syntax at i: ESC, '&' or '*' (or '(' with a
     * number), a lower-case group letter, a number or none, and a letter ending it. This
     * printer's own ESC &, ESC * and ESC ( are followed by binary parameters instead.
     */
    private static boolean pclCommand(byte[] bytes, int i, int length) {
        if (i + 3 >= length) return false;
        int family = bytes[i + 1];
        int j = i + 2;
        if (family == '&' || family == '*') {
            if (bytes[j] < 'a' || bytes[j] > 'z') return false;
            j++;
        } else if (family == '(') {
            if (bytes[j] == 's') j++;
            if (j >= length || !isDigit(bytes[j])) return false;
        } else {
            return false;
        }
        int digits = 0;
        while (j < length && digits < 8 && (isDigit(bytes[j]) || bytes[j] == '-' || bytes[j] == '+' || bytes[j] == '.')) {
            j++;
            digits++;
        }
        return j < length && ((bytes[j] >= 'A' && bytes[j] <= 'Z') || (bytes[j] >= 'a' && bytes[j] <= 'z') || bytes[j] == '@');
    }

    /**
     * A command of the page printers that start theirs with GS: GS, numbers separated by
     * semicolons (or none), lower-case letters and an upper-case one ending it ("GS 0;0.24muE").
     */
    private static boolean gsCommand(byte[] bytes, int i, int length) {
        int j = i + 1;
        while (j < length && j - i < 32 && (isDigit(bytes[j]) || bytes[j] == ';' || bytes[j] == '.' || bytes[j] == '-')) j++;
        int letters = 0;
        while (j < length && bytes[j] >= 'a' && bytes[j] <= 'z' && letters < 4) {
            j++;
            letters++;
        }
        return letters > 0 && j < length && bytes[j] >= 'A' && bytes[j] <= 'Z';
    }

    /** The language a job-language line enters ("... = NAME"), or null. */
    private static String entered(byte[] bytes, int length, String line) {
        String text = new String(bytes, 0, length, StandardCharsets.ISO_8859_1);
        int at = text.indexOf(line);
        if (at < 0) return null;
        int equals = text.indexOf('=', at);
        if (equals < 0) return null;
        int end = equals + 1;
        while (end < text.length() && text.charAt(end) >= ' ' && end - equals < 40) end++;
        String name = text.substring(equals + 1, end).trim();
        return name.isEmpty() ? null : name;
    }

    private static boolean startsWith(byte[] bytes, int i, int length, String signature) {
        if (i + signature.length() > length) return false;
        for (int k = 0; k < signature.length(); k++) {
            if ((bytes[i + k] & 0xFF) != signature.charAt(k)) return false;
        }
        return true;
    }

    private static boolean isDigit(byte b) {
        return b >= '0' && b <= '9';
    }
}
