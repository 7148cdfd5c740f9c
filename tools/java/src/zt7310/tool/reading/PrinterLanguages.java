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
    private static final int GS = 0x1D;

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
            if (bytes[j] == GS && gsCommand(bytes, j, length)) gs++;
        }
        if (pcl >= PCL_COMMANDS) return "PCL (a page printer's command language)";
        return gs >= PCL_COMMANDS ? "a page printer's GS command language" : null;
    }

    /** The language a job starts in, by its signature at i, or null. */
    private static String afterSignature(byte[] bytes, int i, int length) {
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
