package zt7310.tool.reading;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * One printed sheet: the characters on it in the order they were printed. Rows count from
 * 0 at the top of the form; a reverse feed past the top leaves characters on rows above it.
 */
public final class Sheet {
    /** Counted from 1 in the job. */
    public final int number;
    /** Lines of the form (the sheet's length at the printer's line spacing). */
    public final int formLines;
    private final List<Glyph> glyphs = new ArrayList<>();

    Sheet(int number, int formLines) {
        this.number = number;
        this.formLines = formLines;
    }

    void add(Glyph glyph) {
        glyphs.add(glyph);
    }

    public List<Glyph> glyphs() {
        return Collections.unmodifiableList(glyphs);
    }

    public int size() {
        return glyphs.size();
    }

    public boolean isEmpty() {
        return glyphs.isEmpty();
    }

    /** The first row shown: row 0, or a row above it that a reverse feed reached. */
    public int firstRow() {
        int first = 0;
        for (Glyph glyph : glyphs) first = Math.min(first, glyph.row);
        return first;
    }

    /** The last row with a character on it (0 on a blank sheet). */
    public int lastRow() {
        int last = 0;
        for (Glyph glyph : glyphs) last = Math.max(last, glyph.row);
        return last;
    }

    /** The last row of the paper: the form's last line, or a lower one a glyph reached. */
    public int lastPaperRow() {
        return Math.max(formLines - 1, lastRow());
    }

    /** Cells of the normal pitch up to the right edge of the rightmost character. */
    public int columns() {
        double right = 0;
        for (Glyph glyph : glyphs) right = Math.max(right, Math.max(glyph.x + glyph.width(), glyph.column + glyph.gridWidth()));
        return (int) Math.ceil(right);
    }
}
