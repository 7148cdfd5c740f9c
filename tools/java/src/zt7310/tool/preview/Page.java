package zt7310.tool.preview;

import java.util.ArrayList;
import java.util.List;

/** One sheet: the characters printed on it, in the order they were printed. */
public final class Page {
    public final List<Glyph> glyphs = new ArrayList<>();

    public boolean isEmpty() {
        return glyphs.isEmpty();
    }

    /** The first row shown: row 0, or a row above it that a reverse feed reached. */
    public int firstRow() {
        int first = 0;
        for (Glyph glyph : glyphs) first = Math.min(first, glyph.row);
        return first;
    }

    public int lastRow() {
        int last = 0;
        for (Glyph glyph : glyphs) last = Math.max(last, glyph.row);
        return last;
    }

    /** Cells of the normal pitch up to the right edge of the rightmost character. */
    public int columns() {
        double right = 0;
        for (Glyph glyph : glyphs) right = Math.max(right, Math.max(glyph.x + glyph.width(), glyph.column + glyph.gridWidth()));
        return (int) Math.ceil(right);
    }
}
