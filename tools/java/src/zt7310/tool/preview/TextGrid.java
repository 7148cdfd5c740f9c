package zt7310.tool.preview;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import zt7310.tool.common.Width;

/**
 * A page as text: one line per row, each character at its column, both numbered from 1 as
 * ABSROW and ABSCOL count them. A double-width
 * character takes twice its cells; a character printed over another replaces it.
 */
public final class TextGrid {
    /** Row lines start with the row number in this many columns, then " |". */
    public static final int ROW_NUMBER_WIDTH = 4;
    private static final String MARGIN = " ".repeat(ROW_NUMBER_WIDTH + 2);

    private TextGrid() {}

    public static void show(List<Page> pages, PrintStream out) {
        for (int p = 0; p < pages.size(); p++) {
            Page page = pages.get(p);
            int columns = Math.max(page.columns(), 10);
            out.println("page " + (p + 1) + " of " + pages.size());
            out.println(MARGIN + ruler(columns, true));
            out.println(MARGIN + ruler(columns, false));
            List<Glyph[]> rows = place(page, columns);
            for (int r = 0; r < rows.size(); r++) {
                out.println(String.format("%" + ROW_NUMBER_WIDTH + "d |", page.firstRow() + r + 1) + render(rows.get(r)));
            }
        }
    }

    private static String ruler(int columns, boolean tens) {
        StringBuilder ruler = new StringBuilder();
        for (int c = 0; c < columns; c++) {
            int number = c + 1;
            ruler.append(tens ? (number % 10 == 0 ? Character.forDigit(number / 10 % 10, 10) : ' ')
                    : Character.forDigit(number % 10, 10));
        }
        return ruler.toString();
    }

    /** Each row's cells: the glyph starting there, the same glyph where it continues, or null. */
    private static List<Glyph[]> place(Page page, int columns) {
        int first = page.firstRow();
        List<Glyph[]> rows = new ArrayList<>();
        for (int r = first; r <= page.lastRow(); r++) rows.add(new Glyph[columns]);
        for (Glyph glyph : page.glyphs) {
            Glyph[] cells = rows.get(glyph.row - first);
            int end = glyph.column + glyph.gridWidth();
            for (int c = glyph.column; c < end; c++) {
                if (cells[c] != null) erase(cells, cells[c]);
            }
            for (int c = glyph.column; c < end; c++) cells[c] = glyph;
        }
        return rows;
    }

    private static void erase(Glyph[] cells, Glyph glyph) {
        for (int c = 0; c < cells.length; c++) {
            if (cells[c] == glyph) cells[c] = null;
        }
    }

    private static String render(Glyph[] cells) {
        StringBuilder line = new StringBuilder();
        for (int c = 0; c < cells.length;) {
            Glyph glyph = cells[c];
            if (glyph == null) {
                line.append(' ');
                c++;
            } else {
                line.append(Width.pad(glyph.character, glyph.gridWidth()));
                c += glyph.gridWidth();
            }
        }
        int end = line.length();
        while (end > 0 && line.charAt(end - 1) == ' ') end--;
        return line.substring(0, end);
    }
}
