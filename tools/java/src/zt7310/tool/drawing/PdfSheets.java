package zt7310.tool.drawing;

import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;
import zt7310.tool.reading.Glyph;
import zt7310.tool.reading.ScoreLine;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetSink;

/**
 * Sheets as the pages of a PDF: each character is text at its row and column, in a subset
 * of the Chinese font embedded once, so that a viewer can search and copy it. Bold is
 * drawn filled and stroked, double width and height, point sizes and compression scaled,
 * italics slanted, score lines as rules (dashed when broken); characters printed over
 * others overlap as ink does. Bit
 * images are a picture of their dots laid over the page.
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
    /** From the top of a line down to its baseline: the font's ascent, so that no character reaches above its line. */
    private static final float ASCENT = 10.6f;
    private static final String BOLD_STROKE = "0.45";
    private static final String SCORE_WIDTH = "0.6";
    /** A broken score line: dashes of 1/30 inch, 1/60 inch apart. */
    private static final String BROKEN_DASH = "[2.4 1.2] 0 d";

    // Objects: the catalogue, the page tree, the font's six, then per sheet its page, its
    // content and, when it has bit images, their picture.
    private static final int CATALOGUE = 1;
    private static final int PAGE_TREE = 2;
    private static final int FONT = 3;
    private static final int FIRST_PAGE = 9;
    /** Text drawn slanted for italics: the horizontal shift per unit of height. */
    private static final float ITALIC_SLANT = 0.21f;
    private static final char[] HEX = "0123456789ABCDEF".toCharArray();

    private final PdfFile file;
    private final PdfFont font;
    /** For characters the Chinese font lacks; its objects are numbered when it is first used. */
    private final PdfFont fallback;
    private int fallbackObject;
    /** The font of notes on a page, once one is written; 0 until then. */
    private int noteFont;
    private int[] pageObjects = new int[64];
    private int pages;
    private int nextObject = FIRST_PAGE;
    private boolean closed;
    /** A page's content as it is made: one for the whole file, as pages of a job are alike in size. */
    private final StringBuilder content = new StringBuilder(1 << 14);
    /** A glyph's number in hex, as the text strings hold it: added to the content in one go. */
    private final char[] glyphHex = new char[4];

    /** The PDF goes to out, a page as each sheet arrives, the rest when the job ends; out is not closed. */
    public PdfSheets(OutputStream out) {
        font = PdfFont.open();
        try {
            fallback = PdfFont.openFallback();
            file = new PdfFile(out);
        } catch (IOException | RuntimeException e) {
            font.close();
            throw e instanceof IOException ? new UncheckedIOException((IOException) e) : (RuntimeException) e;
        }
    }

    @Override public void sheet(Sheet sheet) {
        int columns = Math.max(MIN_COLUMNS, sheet.columns());
        int first = sheet.firstPaperRow();
        float height = (sheet.lastPaperRow() - first + 1) * LINE;
        content.setLength(0);
        try {
            int page = nextObject++;
            int contents = nextObject++;
            List<DotRaster.Layer> layers = DotRaster.layers(sheet.bands());
            text(content, sheet, height, first);
            scores(content, sheet, height, first);
            String noted = note(sheet, height);
            String resources = "/Font <</F1 " + FONT + " 0 R" + (fallbackObject > 0 ? " /F2 " + fallbackObject + " 0 R" : "")
                    + (noted.isEmpty() ? "" : " /N1 " + noteFont + " 0 R") + ">>";
            content.append(noted);
            if (!layers.isEmpty()) {
                // Under the text, as ink that was there first: the dots go before it in the content.
                StringBuilder pictures = new StringBuilder();
                StringBuilder names = new StringBuilder();
                for (int i = 0; i < layers.size(); i++) {
                    DotRaster dots = layers.get(i).draw();
                    int picture = nextObject++;
                    pictures.append(picture(dots, height, first, "D" + (i + 1), layers.size() > 1));
                    file.stream(picture, "/Type /XObject /Subtype /Image /Width " + dots.width + " /Height " + dots.height
                            + " /ImageMask true /BitsPerComponent 1 /Decode [1 0]", dots.bits);
                    names.append(i > 0 ? " " : "").append("/D").append(i + 1).append(' ').append(picture).append(" 0 R");
                }
                content.insert(0, pictures);
                resources += " /XObject <<" + names + ">>";
                // Inks laid over each other mix as on paper: yellow over magenta is red.
                if (layers.size() > 1) resources += " /ExtGState <</Ink <</BM /Multiply>>>>";
            }
            file.stream(contents, "", content.toString().getBytes(StandardCharsets.US_ASCII));
            file.object(page, "<</Type /Page /Parent " + PAGE_TREE + " 0 R /MediaBox [0 0 " + number(2 * SIDE + columns * COLUMN)
                    + " " + number(height) + "] /Resources <<" + resources + ">> /Contents " + contents + " 0 R>>");
            if (pages == pageObjects.length) pageObjects = Arrays.copyOf(pageObjects, 2 * pages);
            pageObjects[pages++] = page;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /**
     * What the sheet could not keep, in red at its top left in a plain font of the reader's
     * (the note is ASCII): content for the page, or "" when it shows all it was sent.
     */
    private String note(Sheet sheet, float height) throws IOException {
        String leftOut = sheet.leftOut();
        if (leftOut == null) return "";
        if (noteFont == 0) {
            noteFont = nextObject++;
            file.object(noteFont, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
        }
        String text = ("incomplete: " + leftOut).replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
        return "BT /N1 6 Tf 0.8 0 0 rg " + number(SIDE) + " " + number(height - 7) + " Td (" + text + ") Tj ET\n";
    }

    /** Writes the font, the page tree and the file's index; the font is let go of. */
    @Override public void finish() {
        try {
            font.write(file, FONT);
            if (fallbackObject > 0) fallback.write(file, fallbackObject);
            StringBuilder kids = new StringBuilder();
            for (int i = 0; i < pages; i++) kids.append(pageObjects[i]).append(" 0 R ");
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
        if (fallback != null) fallback.close();
        file.close();
    }

    /** The bit images of one ink: a picture of dots, placed over the area they cover, in the ink's colour. */
    private static String picture(DotRaster dots, float height, int first, String name, boolean mixed) {
        StringBuilder content = new StringBuilder();
        float width = dots.width * 72f / dots.dpiAcross;
        float tall = dots.height * 72f / dots.dpiDown;
        float x = SIDE + (float) dots.left * COLUMN;
        float top = height - ((float) dots.top / Sheet.LINE_UNITS - first) * LINE;
        content.append(mixed ? "q /Ink gs " : "q ").append(colour(dots.colour)).append(' ').append(number(width)).append(" 0 0 ").append(number(tall)).append(' ').append(number(x))
                .append(' ').append(number(top - tall)).append(" cm /").append(name).append(" Do Q\n");
        return content.toString();
    }

    /**
     * The characters, each at its place: glyphs that follow each other at the font's own
     * advance go in one string, so that readers see words and lines.
     */
    private void text(StringBuilder content, Sheet sheet, float height, int first) throws IOException {
        if (sheet.size() == 0) return;
        content.append("BT /F1 ").append(number(FONT_SIZE)).append(" Tf ").append(BOLD_STROKE).append(" w\n");
        boolean bold = false;
        boolean inString = false;
        float nextX = Float.NaN;
        float runY = Float.NaN;
        float runScaleX = 0;
        float runScaleY = 0;
        boolean runItalic = false;
        int colour = 0;
        PdfFont current = font;
        for (Glyph glyph : sheet.glyphs()) {
            int codePoint = glyph.codePoint;
            PdfFont face = font;
            int id = font.glyph(codePoint);
            if (id == 0 && fallback != null && fallback.has(codePoint)) {
                face = fallback;
                id = fallback.glyph(codePoint);
                if (fallbackObject == 0) {
                    fallbackObject = nextObject;
                    nextObject += PdfFont.OBJECTS;
                }
            }
            // The glyph's advance stretched to its cells, as a printer prints each character in
            // its own: the Chinese font's half-width letters by STRETCH, and those of another
            // width (some accented letters, the fallback's) so that readers see no gap around them.
            float natural = face.advance(id) * FONT_SIZE;
            float scaleX = natural > 0 ? (float) (glyph.width() * COLUMN / natural) : (float) glyph.cellWidth * STRETCH;
            float scaleY = (float) glyph.height;
            // Centred in its cells, should the font's advance differ from them.
            float advance = face.advance(id) * FONT_SIZE * scaleX;
            float x = SIDE + (float) glyph.x * COLUMN + ((float) glyph.width() * COLUMN - advance) / 2;
            float y = baseline(height, first, glyph.y);
            boolean follows = inString && face == current && glyph.bold == bold && scaleX == runScaleX && scaleY == runScaleY
                    && glyph.italic == runItalic && glyph.colour == colour && y == runY && Math.abs(x - nextX) < 0.01f;
            if (!follows) {
                if (inString) content.append("> Tj\n");
                if (face != current) {
                    current = face;
                    content.append(face == font ? "/F1 " : "/F2 ").append(number(FONT_SIZE)).append(" Tf\n");
                }
                if (glyph.colour != colour) {
                    colour = glyph.colour;
                    String fill = colour(colour);
                    content.append(fill).append(' ').append(fill.endsWith(" g") ? fill.replace(" g", " G") : fill.replace(" rg", " RG"))
                            .append('\n');
                }
                if (glyph.bold != bold) {
                    bold = glyph.bold;
                    content.append(bold ? "2 Tr\n" : "0 Tr\n");
                }
                scale(content, scaleX).append(" 0 ");
                if (glyph.italic) {
                    scale(content, ITALIC_SLANT * scaleY);
                } else {
                    content.append('0');
                }
                scale(content.append(' '), scaleY).append(' ');
                number(content, x).append(' ');
                number(content, y).append(" Tm <");
                inString = true;
                runY = y;
                runScaleX = scaleX;
                runScaleY = scaleY;
                runItalic = glyph.italic;
            }
            glyphHex[0] = HEX[id >> 12 & 15];
            glyphHex[1] = HEX[id >> 8 & 15];
            glyphHex[2] = HEX[id >> 4 & 15];
            glyphHex[3] = HEX[id & 15];
            content.append(glyphHex);
            nextX = x + advance;
        }
        if (inString) content.append("> Tj\n");
        content.append("ET\n");
    }

    /** A fill colour as PDF sets it. */
    static String colour(int rgb) {
        if (rgb == 0) return "0 g";
        return number((rgb >> 16 & 0xFF) / 255f) + " " + number((rgb >> 8 & 0xFF) / 255f) + " " + number((rgb & 0xFF) / 255f) + " rg";
    }

    /** The score lines, each in its colour, one rule or two, dashed when broken. */
    private static void scores(StringBuilder content, Sheet sheet, float height, int first) {
        if (sheet.scores().isEmpty()) return;
        content.append(SCORE_WIDTH).append(" w\n");
        boolean dashed = false;
        int colour = -1;
        for (ScoreLine score : sheet.scores()) {
            if (score.colour != colour) {
                colour = score.colour;
                content.append(colour(colour).replace(" g", " G").replace(" rg", " RG")).append('\n');
            }
            if (score.broken() != dashed) {
                dashed = score.broken();
                content.append(dashed ? BROKEN_DASH : "[] 0 d").append('\n');
            }
            float x = SIDE + (float) score.x * COLUMN;
            float right = x + (float) score.width * COLUMN;
            for (int line = 0; line < (score.isDouble() ? 2 : 1); line++) {
                float y = baseline(height, first, score.y) + (float) score.offset(line) * LINE;
                content.append(number(x)).append(' ').append(number(y)).append(" m ").append(number(right)).append(' ')
                        .append(number(y)).append(" l S\n");
            }
        }
    }

    private static float baseline(float height, int firstRow, double y) {
        return height - (float) (y - firstRow) * LINE - ASCENT;
    }

    /**
     * A scale factor, to a ten-thousandth: a column's width over a page is then within a
     * hundredth of a point. Written with at least one decimal ("1.0").
     */
    private static StringBuilder scale(StringBuilder to, float value) {
        long tenThousandths = Math.round(value * 10000.0);
        if (tenThousandths < 0) to.append('-');
        tenThousandths = Math.abs(tenThousandths);
        to.append(tenThousandths / 10000).append('.');
        long part = tenThousandths % 10000;
        int digits = 4;
        while (digits > 1 && part % 10 == 0) {
            part /= 10;
            digits--;
        }
        int length = part < 10 ? 1 : part < 100 ? 2 : part < 1000 ? 3 : 4;
        for (int zero = length; zero < digits; zero++) to.append('0');
        return to.append(part);
    }

    /** A number as PDF writes it, to a hundredth. */
    static String number(float value) {
        return number(new StringBuilder(12), value).toString();
    }

    /** A number as PDF writes it, to a hundredth, added to the content. */
    private static StringBuilder number(StringBuilder to, float value) {
        long hundredths = Math.round(value * 100.0);
        if (hundredths < 0) to.append('-');
        hundredths = Math.abs(hundredths);
        to.append(hundredths / 100);
        long part = hundredths % 100;
        if (part == 0) return to;
        to.append('.');
        if (part < 10) return to.append('0').append(part);
        return to.append(part % 10 == 0 ? part / 10 : part);
    }
}
