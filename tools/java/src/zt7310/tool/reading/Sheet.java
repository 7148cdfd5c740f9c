package zt7310.tool.reading;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * One printed sheet: the characters on it in the order they were printed, and its bit
 * images. Rows count from 0 at the top of the form; a reverse feed past the top leaves
 * characters on rows above it.
 */
public final class Sheet {
    /** The printer's vertical unit, 1/1080 inch, per line of 1/6 inch. */
    public static final int LINE_UNITS = 180;

    /** Counted from 1 in the job. */
    public final int number;
    /** Lines of 1/6 inch of the form (the sheet's length), rounded up. */
    public int formLines;
    private final List<Glyph> glyphs;
    private final List<DotBand> bands = new ArrayList<>();
    private final List<ScoreLine> scores = new ArrayList<>();
    /** Where the last score line of each position is in scores, so that the next piece can continue it; -1 for none. */
    private final int[] lastScore = {-1, -1, -1};
    private long dotBytes;
    /** What the sheet's bounds kept off it: bit images and their bytes, characters. */
    private int imagesLeftOut;
    private long bytesLeftOut;
    private int charactersLeftOut;
    // The characters' extent, kept as they are added rather than found by going through them
    // again each time a drawing asks: the rows (0 included), the highest row a tall character
    // reaches, and the right edge.
    private int glyphFirstRow;
    private int glyphLastRow;
    private int glyphPaperRow;
    private double glyphRight;

    /**
     * expected: how many characters it will likely hold (as many as the sheet before); room
     * is made for a few more, as the sheets of a job differ a little, so that a sheet a line
     * longer than the one before does not copy its list.
     */
    Sheet(int number, int formLines, int expected) {
        this.number = number;
        this.formLines = formLines;
        glyphs = new ArrayList<>(Math.max(16, expected + expected / 8));
    }

    void add(Glyph glyph) {
        glyphs.add(glyph);
        glyphFirstRow = Math.min(glyphFirstRow, glyph.row);
        glyphLastRow = Math.max(glyphLastRow, glyph.row);
        if (glyph.height > 1) glyphPaperRow = Math.min(glyphPaperRow, glyph.row - (int) Math.ceil(glyph.height - 1 - 1e-9));
        glyphRight = Math.max(glyphRight, Math.max(glyph.x + glyph.width(), glyph.column + glyph.gridWidth()));
    }

    void add(DotBand band) {
        bands.add(band);
        dotBytes += band.size();
    }

    /** The bit images, the same bytes, where they really print (see InkAlignment). */
    void replaceBands(List<DotBand> moved) {
        bands.clear();
        bands.addAll(moved);
    }

    public List<Glyph> glyphs() {
        return Collections.unmodifiableList(glyphs);
    }

    public List<DotBand> bands() {
        return Collections.unmodifiableList(bands);
    }

    /** A score line under, through or over one character: it continues the line before it where that ends at its start. */
    void add(ScoreLine score) {
        int last = lastScore[score.position];
        if (last >= 0 && scores.get(last).continuedBy(score)) {
            scores.set(last, scores.get(last).joined(score));
        } else {
            lastScore[score.position] = scores.size();
            scores.add(score);
        }
    }

    public List<ScoreLine> scores() {
        return Collections.unmodifiableList(scores);
    }

    public int size() {
        return glyphs.size();
    }

    void leftOut(long bytes) {
        imagesLeftOut++;
        bytesLeftOut += bytes;
    }

    void leftOutCharacter() {
        charactersLeftOut++;
    }

    /** What the sheet could not keep and so does not show, as a person reads it; null when it shows all it was sent. */
    public String leftOut() {
        if (imagesLeftOut == 0 && charactersLeftOut == 0) return null;
        StringBuilder s = new StringBuilder();
        if (imagesLeftOut > 0) {
            s.append(imagesLeftOut).append(imagesLeftOut == 1 ? " bit image (" : " bit images (").append(bytesLeftOut)
                    .append(" bytes) left out, past the ").append(SheetPrinter.MAX_DOT_BYTES >> 20).append(" MiB of images a sheet keeps");
        }
        if (charactersLeftOut > 0) {
            s.append(s.length() > 0 ? ", " : "").append(charactersLeftOut).append(charactersLeftOut == 1 ? " character" : " characters")
                    .append(" left out, past the ").append(SheetPrinter.MAX_GLYPHS).append(" a sheet keeps");
        }
        return s.toString();
    }

    /** Bytes of bit-image data on the sheet. */
    long dotBytes() {
        return dotBytes;
    }

    public boolean isEmpty() {
        return glyphs.isEmpty() && bands.isEmpty() && scores.isEmpty();
    }

    /** The first row shown: row 0, or a row above it that a reverse feed or a bit image reached. */
    public int firstRow() {
        int first = glyphFirstRow;
        for (DotBand band : bands) first = Math.min(first, (int) Math.floorDiv(band.y, LINE_UNITS));
        return first;
    }

    /**
     * The first row of paper shown: the first row, or a row above it that a character
     * taller than its line (which grows up from its line's baseline) reaches.
     */
    public int firstPaperRow() {
        return Math.min(firstRow(), glyphPaperRow);
    }

    /** The last row with a character on it (0 on a blank sheet). */
    public int lastRow() {
        return glyphLastRow;
    }

    /** The last row of the paper: the form's last line, or a lower one a glyph or a bit image reached. */
    public int lastPaperRow() {
        int last = Math.max(formLines - 1, lastRow());
        for (DotBand band : bands) last = Math.max(last, (int) ((band.bottom() - 1) / LINE_UNITS));
        return last;
    }

    /** Cells of 1/10 inch up to the right edge of the rightmost character or bit image. */
    public int columns() {
        double right = glyphRight;
        for (DotBand band : bands) right = Math.max(right, band.right());
        for (ScoreLine score : scores) right = Math.max(right, score.x + score.width);
        return (int) Math.ceil(right - 1e-9);
    }
}
