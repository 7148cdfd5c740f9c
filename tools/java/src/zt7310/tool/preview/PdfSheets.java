package zt7310.tool.preview;

import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import org.apache.pdfbox.io.MemoryUsageSetting;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.pdmodel.PDPage;
import org.apache.pdfbox.pdmodel.PDPageContentStream;
import org.apache.pdfbox.pdmodel.PDResources;
import org.apache.pdfbox.pdmodel.common.PDRectangle;
import org.apache.pdfbox.pdmodel.font.PDType0Font;
import org.apache.pdfbox.pdmodel.graphics.state.RenderingMode;
import org.apache.pdfbox.util.Matrix;

/**
 * Sheets as the pages of a PDF: each character is text at its row and column, in a subset
 * of the Chinese font embedded once, so that a viewer can search and copy it. Bold is
 * drawn filled and stroked, double width and height and compression scaled, underline as a
 * rule; characters printed over others overlap as ink does.
 *
 * The page is the form: columns of 1/10 inch, at least 80 of them, and the form's lines of
 * 1/6 inch, with a quarter inch either side; 8.5 by 11 inches for 66 lines. Each page's
 * content goes to a scratch file as the sheet arrives, so the sheets' text is not held in
 * memory; the file is written out when the job ends.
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
    private static final float BOLD_STROKE = 0.45f;
    private static final float UNDERLINE_DROP = 1.6f;
    private static final float UNDERLINE_WIDTH = 0.6f;

    private final OutputStream out;
    private final PDDocument document = new PDDocument(MemoryUsageSetting.setupTempFileOnly());
    private final PdfFont fontFile;
    private final PDType0Font font;
    /** One resource dictionary for every page: the font is embedded once. */
    private final PDResources resources = new PDResources();
    private int pages;

    /** The PDF goes to out when the job ends; out is not closed. */
    public PdfSheets(OutputStream out) {
        this.out = out;
        fontFile = PdfFont.open();
        try {
            font = PDType0Font.load(document, fontFile.face(), true);
        } catch (IOException e) {
            close();
            throw new UncheckedIOException(e);
        }
    }

    @Override public void sheet(Sheet sheet) {
        int columns = Math.max(MIN_COLUMNS, sheet.columns());
        int first = sheet.firstRow();
        float height = (sheet.lastPaperRow() - first + 1) * LINE;
        PDPage page = new PDPage(new PDRectangle(2 * SIDE + columns * COLUMN, height));
        page.setResources(resources);
        document.addPage(page);
        try (PDPageContentStream content = new PDPageContentStream(document, page)) {
            drawText(content, sheet, height, first);
            drawUnderlines(content, sheet, height, first);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        pages++;
    }

    /** Saves the document to the stream, then lets go of it and of the font. */
    @Override public void finish() {
        try {
            document.save(out);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } finally {
            close();
        }
    }

    /** Lets go of the document and the font without saving. */
    public void close() {
        try {
            document.close();
        } catch (IOException e) {
            // Only the scratch file is lost.
        }
        fontFile.close();
    }

    public int pages() {
        return pages;
    }

    private void drawText(PDPageContentStream content, Sheet sheet, float height, int first) throws IOException {
        if (sheet.isEmpty()) return;
        content.beginText();
        content.setFont(font, FONT_SIZE);
        content.setLineWidth(BOLD_STROKE);
        boolean bold = false;
        for (Glyph glyph : sheet.glyphs()) {
            if (glyph.bold != bold) {
                bold = glyph.bold;
                content.setRenderingMode(bold ? RenderingMode.FILL_STROKE : RenderingMode.FILL);
            }
            float scaleX = (float) (glyph.width() / glyph.natural) * STRETCH;
            float scaleY = glyph.doubleHeight ? 2 : 1;
            // Centred in its cells, should the font's advance differ from them.
            float advance = font.getStringWidth(glyph.character) / 1000 * FONT_SIZE * scaleX;
            float inset = ((float) glyph.width() * COLUMN - advance) / 2;
            float x = SIDE + (float) glyph.x * COLUMN + inset;
            content.setTextMatrix(new Matrix(scaleX, 0, 0, scaleY, x, baseline(height, first, glyph.row)));
            content.showText(glyph.character);
        }
        content.endText();
    }

    private void drawUnderlines(PDPageContentStream content, Sheet sheet, float height, int first) throws IOException {
        boolean any = false;
        for (Glyph glyph : sheet.glyphs()) {
            if (!glyph.underline) continue;
            float x = SIDE + (float) glyph.x * COLUMN;
            float y = baseline(height, first, glyph.row) - UNDERLINE_DROP;
            content.moveTo(x, y);
            content.lineTo(x + (float) glyph.width() * COLUMN, y);
            any = true;
        }
        if (any) {
            content.setLineWidth(UNDERLINE_WIDTH);
            content.stroke();
        }
    }

    private static float baseline(float height, int firstRow, int row) {
        return height - (row - firstRow) * LINE - ASCENT;
    }
}
