package zt7310.tooltest;

import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** Reads the text grid the tool prints: the text at a sheet's row and column. */
final class Grid {
    private static final Pattern ROW = Pattern.compile(" *(-?\\d+) \\|(.*)");

    private Grid() {}

    /** What stands at the column of the row of the sheet (from 1), to the end of the row; null when the row is not shown. */
    static String at(String output, int sheet, int row, int column) {
        String[] lines = output.split("\n");
        int i = 0;
        while (i < lines.length && !lines[i].startsWith("sheet " + sheet + " of ")) i++;
        for (i += 3; i < lines.length; i++) {
            Matcher matcher = ROW.matcher(lines[i]);
            if (!matcher.matches()) break;
            if (Integer.parseInt(matcher.group(1)) == row) return fromColumn(matcher.group(2), column - 1);
        }
        return null;
    }

    /** The part of a row from a column on (from 0), where the Chinese characters of the job take two columns. */
    private static String fromColumn(String cells, int column) {
        int width = 0;
        for (int i = 0; i < cells.length(); i++) {
            if (width == column) return cells.substring(i);
            if (width > column) return "(inside a character)";
            width += cells.charAt(i) >= 0x2E80 ? 2 : 1;
        }
        return "";
    }
}
