package zt7310.tool.drawing;

import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import zt7310.tool.reading.Glyph;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetSink;

/**
 * Sheets as the pages of a PDF: each character is text at its row and column, in a subset
 * of the Chinese font embedded once, so that a viewer can search and copy it. Bold is
 * drawn filled and stroked, double width and height and compression scaled, underline as a
 * rule; characters printed over others overlap as ink does.
 *
 * The page is the form: columns of 1/10 inch, at least 80 of them, and the form's lines of
 * 1/6 inch, with a quarter inch either side; 8.5 by 11 inches for 66 lines. Each page is
 * written to the file as its sheet arrives; what stays until the end is the font's glyphs
 * used and 16 bytes a page for the file's index.
 */
public final class PdfSheets implements SheetSink {
    public static final float COLUMN = 72f / 10;
    public static final float LINE = 72f / 6;
    public static final float SIDE = 72f / 4;
    public static final int MIN_COLUMNS = 80;
    private static final float FONT_SIZE = 11f;
    /** Stretches the font's half-width advance to one column. */
    private static final float STRETCH = COLUMN / (FONT_SIZE / 2);
    /** From the top of a line down to its baseline. */
    private static final float ASCENT = 9.5f;
    private static final String BOLD_STROKE = "0.45";
    private static final float UNDERLINE_DROP = 1.6f;
    private static final String UNDERLINE_WIDTH = "0.6";

    // Objects: the catalogue, the page tree, the font's six, then a page and its content per sheet.
    private static final int CATALOGUE = 1;
    private static final int PAGE_TREE = 2;
    private static final int FONT = 3;
    private static final int FIRST_PAGE = 9;

    private final PdfFile file;
    private final PdfFont font;
    private int pages;
    private boolean closed;

    /** The PDF goes to out, a page as each sheet arrives, the rest when the job ends; out is not closed. */
    public PdfSheets(OutputStream out) {
        font = PdfFont.open();
        try {
            file = new PdfFile(out);
        } catch (IOException e) {
            font.close();
            throw new UncheckedIOException(e);
        }
    }

    @Override public void sheet(Sheet sheet) {
        int columns = Math.max(MIN_COLUMNS, sheet.columns());
        int first = sheet.firstRow();
        float height = (sheet.lastPaperRow() - first + 1) * LINE;
        StringBuilder content = new StringBuilder();
        try {
            text(content, sheet, height, first);
            underlines(content, sheet, height, first);
            int page = FIRST_PAGE + 2 * pages;
            file.stream(page + 1, "", content.toString().getBytes(StandardCharsets.US_ASCII));
            file.object(page, "<</Type /Page /Parent " + PAGE_TREE + " 0 R /MediaBox [0 0 " + number(2 * SIDE + columns * COLUMN)
                    + " " + number(height) + "] /Resources <</Font <</F1 " + FONT + " 0 R>>>> /Contents " + (page + 1) + " 0 R>>");
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        pages++;
    }

    /** Writes the font, the page tree and the file's index; the font is let go of. */
    @Override public void finish() {
        try {
            font.write(file, FONT);
            StringBuilder kids = new StringBuilder();
            for (int i = 0; i < pages; i++) kids.append(FIRST_PAGE + 2 * i).append(" 0 R ");
            file.object(PAGE_TREE, "<</Type /Pages /Kids [" + kids + "] /Count " + pages + ">>");
            file.object(CATALOGUE, "<</Type /Catalog /Pages " + PAGE_TREE + " 0 R>>");
            file.finish(CATALOGUE);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } finally {
            close();
        }
    }

    /** Lets go of the font without finishing the file. */
    public void close() {
        if (closed) return;
        closed = true;
        font.close();
    }


    private void text(StringBuilder content, Sheet sheet, float height, int first) throws IOException {
        if (sheet.isEmpty()) return;
        content.append("BT /F1 ").append(number(FONT_SIZE)).append(" Tf ").append(BOLD_STROKE).append(" w\n");
        boolean bold = false;
        for (Glyph glyph : sheet.glyphs()) {
            if (glyph.bold != bold) {
                bold = glyph.bold;
                content.append(bold ? "2 Tr\n" : "0 Tr\n");
            }
            int codePoint = glyph.character.codePointAt(0);
            int id = font.glyph(codePoint);
            float scaleX = (float) (glyph.width() / glyph.natural) * STRETCH;
            float scaleY = glyph.doubleHeight ? 2 : 1;
            // Centred in its cells, should the font's advance differ from them.
            float advance = font.advance(id) * FONT_SIZE * scaleX;
            float x = SIDE + (float) glyph.x * COLUMN + ((float) glyph.width() * COLUMN - advance) / 2;
            content.append(scale(scaleX)).append(" 0 0 ").append(scale(scaleY)).append(' ').append(number(x)).append(' ')
                    .append(number(baseline(height, first, glyph.row))).append(" Tm <")
                    .append(String.format("%04X", id)).append("> Tj\n");
        }
        content.append("ET\n");
    }

    private static void underlines(StringBuilder content, Sheet sheet, float height, int first) {
        boolean any = false;
        for (Glyph glyph : sheet.glyphs()) {
            if (!glyph.underline) continue;
            float x = SIDE + (float) glyph.x * COLUMN;
            float y = baseline(height, first, glyph.row) - UNDERLINE_DROP;
            content.append(number(x)).append(' ').append(number(y)).append(" m ")
                    .append(number(x + (float) glyph.width() * COLUMN)).append(' ').append(number(y)).append(" l\n");
            any = true;
        }
        if (any) content.append(UNDERLINE_WIDTH).append(" w S\n");
    }

    private static float baseline(float height, int firstRow, int row) {
        return height - (row - firstRow) * LINE - ASCENT;
    }

    /** A scale factor, to a ten-thousandth: a column's width over a page is then within a hundredth of a point. */
    private static String scale(float value) {
        return String.valueOf(Math.round(value * 10000.0) / 10000.0);
    }

    /** A number as PDF writes it, to a hundredth. */
    static String number(float value) {
        long hundredths = Math.round(value * 100.0);
        String sign = hundredths < 0 ? "-" : "";
        hundredths = Math.abs(hundredths);
        long whole = hundredths / 100;
        long part = hundredths % 100;
        if (part == 0) return sign + whole;
        return sign + whole + "." + (part < 10 ? "0" + part : part % 10 == 0 ? Long.toString(part / 10) : Long.toString(part));
    }
}
