package zt7310.tool.drawing;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import zt7310.tool.common.Width;
import zt7310.tool.reading.Glyph;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetSink;

/**
 * Sheets as text: one line per row, each character at its column, both numbered from 1 as
 * ABSROW and ABSCOL count them. A double-width character takes twice its cells; a character
 * printed over another replaces it. It keeps the text of the first sheets only, as many as
 * it is asked to show, and shows them when the job has ended.
 */
public final class TextGrid implements SheetSink {
    /** Row lines start with the row number in this many columns, then " |". */
    public static final int ROW_NUMBER_WIDTH = 4;
    private static final String MARGIN = " ".repeat(ROW_NUMBER_WIDTH + 2);

    private final int shown;
    private final List<String> text = new ArrayList<>();
    private int sheets;

    /** shown: how many of the first sheets to show. */
    public TextGrid(int shown) {
        this.shown = shown;
    }

    @Override public void sheet(Sheet sheet) {
        sheets++;
        if (sheet.number <= shown) text.add(render(sheet));
    }

    /** Shows the sheets kept; says how many more there were. */
    public void show(PrintStream out) {
        for (int i = 0; i < text.size(); i++) {
            out.println("sheet " + (i + 1) + " of " + sheets);
            out.print(text.get(i));
        }
        int hidden = sheets - text.size();
        if (hidden > 0) {
            out.println("(" + hidden + (hidden == 1 ? " more sheet" : " more sheets")
                    + " not shown as text; --grid N or --grid all shows them)");
        }
    }

    private static String render(Sheet sheet) {
        int columns = Math.max(sheet.columns(), 10);
        StringBuilder text = new StringBuilder();
        text.append(MARGIN).append(ruler(columns, true)).append('\n');
        text.append(MARGIN).append(ruler(columns, false)).append('\n');
        List<Glyph[]> rows = place(sheet, columns);
        for (int r = 0; r < rows.size(); r++) {
            text.append(String.format("%" + ROW_NUMBER_WIDTH + "d |", sheet.firstRow() + r + 1)).append(render(rows.get(r)))
                    .append('\n');
        }
        return text.toString();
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
    private static List<Glyph[]> place(Sheet sheet, int columns) {
        int first = sheet.firstRow();
        List<Glyph[]> rows = new ArrayList<>();
        for (int r = first; r <= sheet.lastRow(); r++) rows.add(new Glyph[columns]);
        for (Glyph glyph : sheet.glyphs()) {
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
