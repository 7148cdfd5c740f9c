package zt7310.bench;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/**
 * The representative requests. Each one sends the same writes every time it runs (a CR or
 * a page length of its own fixes the position it starts from), so one recorded plan
 * describes every run of it.
 */
final class Requests {
    private Requests() {}

    static final String THIRTY_KEYWORDS = String.join(" ",
            "CR", "BOLDFONT", "DUWIDTH", "DUHEIGHT", "CPI 12", "LPI 30", "ABSCOL 5", "NOBOLDFONT",
            "NODUWIDTH", "NODUHEIGHT", "NORMFONT", "COMPRESS", "NOGBK", "UNDERLINE", "NOUNDERLINE",
            "TRIWIDTH", "NOTRIWIDTH", "PAGDETECT", "NOPAGDETECT", "NOPAUSE", "TOPMARGIN 70",
            "PAGELEN 66", "RLTCOL 2", "DUHEIGHTWIDTH", "NODUHEIGHTWIDTH", "LF", "CR", "BOLDFONT",
            "NOBOLDFONT", "LF");

    /** Keywords of a command: every token that is not the number after CPI, LPI, ... */
    static int keywordCount(String command) {
        int keywords = 0;
        for (String token : command.trim().split(" +")) {
            if (!token.isEmpty() && !Character.isDigit(token.charAt(0))) keywords++;
        }
        return keywords;
    }

    static List<Request> all() {
        return Arrays.asList(
                new Request("short styled line with '$'", "CR BOLDFONT DUWIDTH", "TOTAL DUE $1,234.56"),
                new Request("CPI, LPI, ABSCOL, 40-byte text", "CR CPI 12 LPI 30 ABSCOL 10",
                        "Acct 6222 0012 3456 7890  Amt 500.00 OK."),
                new Request("ABSROW feeding 60 lines", "PAGELEN 66 ABSROW 127", ""),
                // Mostly keyword lookups, against a floor of few writes: the plain lookup over
                // the whole keyword table shows here.
                new Request("30 keywords", THIRTY_KEYWORDS, new byte[0], BenchMain.KEYWORDS_TARGET),
                new Request("4 KiB text", "CR", pageText(4096, ""), BenchMain.EXECUTE_TARGET),
                // Not a target: the floor does none of the currency expansion, so all of
                // it shows here.
                new Request("4 KiB text, a '$' in each of its 64 lines", "CR", pageText(4096, "$"),
                        Request.UNTARGETED));
    }

    /** A page of statement lines, each amount after currency, cut to exactly size bytes. */
    static byte[] pageText(int size, String currency) {
        StringBuilder page = new StringBuilder();
        for (int line = 1; page.length() < size; line++) {
            page.append(String.format("%04d  2026-12-%02d  TRANSFER TO ACCOUNT %06d   %s%8d.%02d\r\n",
                    line, 1 + line % 28, 100000 + line * 37, currency, line * 113 % 100000, line % 100));
        }
        return Arrays.copyOf(page.toString().getBytes(StandardCharsets.ISO_8859_1), size);
    }
}
