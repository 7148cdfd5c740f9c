package zt7310.tool.preview;

import java.awt.AlphaComposite;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.AffineTransform;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import javax.imageio.ImageIO;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;

/**
 * Draws pages as a PNG picture, one under the other: characters at their row and column in
 * a Chinese font, bold overstruck, double width and height and compression scaled, and
 * characters printed over others left to overlap as ink does.
 */
public final class PageImage {
    public static final int CELL = 14;
    public static final int LINE = 30;
    private static final float FONT_SIZE = 24f;
    private static final float LABEL_SIZE = 11f;
    private static final int MIN_COLUMNS = 80;
    private static final int LEFT = 4 * CELL;
    private static final int RIGHT = 2 * CELL;
    private static final int TOP = 2 * LINE;
    private static final int BOTTOM = LINE;
    private static final int GAP = 28;
    private static final int DESCENT = 7;
    private static final Color DESK = new Color(0xC8, 0xCC, 0xD0);
    private static final Color PAPER = Color.WHITE;
    private static final Color GUIDE = new Color(0xB0, 0xB8, 0xC0);
    private static final Color INK = new Color(0x10, 0x10, 0x30);

    private PageImage() {}

    /** Writes the picture and returns its size as {width, height}. */
    public static int[] write(List<Page> pages, Path file) {
        int width = 0;
        int height = GAP;
        for (Page page : pages) {
            width = Math.max(width, pageWidth(page));
            height += pageHeight(page) + GAP;
        }
        width += 2 * GAP;
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setColor(DESK);
        g.fillRect(0, 0, width, height);
        Font font = CjkFont.load(FONT_SIZE);
        int top = GAP;
        for (int p = 0; p < pages.size(); p++) {
            Page page = pages.get(p);
            drawSheet(g, font, page, p + 1, GAP, top);
            top += pageHeight(page) + GAP;
        }
        g.dispose();
        try {
            ImageIO.write(image, "png", file.toFile());
        } catch (IOException e) {
            throw ToolError.unusable("cannot write " + file + ": " + Failure.reason(e));
        }
        return new int[] {width, height};
    }

    private static int pageWidth(Page page) {
        return LEFT + Math.max(MIN_COLUMNS, page.columns()) * CELL + RIGHT;
    }

    private static int pageHeight(Page page) {
        return TOP + (page.lastRow() - page.firstRow() + 1) * LINE + BOTTOM;
    }

    private static void drawSheet(Graphics2D g, Font font, Page page, int number, int left, int top) {
        int width = pageWidth(page);
        int height = pageHeight(page);
        g.setColor(PAPER);
        g.fillRect(left, top, width, height);
        g.setFont(font.deriveFont(LABEL_SIZE));
        g.setColor(GUIDE);
        g.drawString("page " + number, left + 4, top + 14);
        int columns = Math.max(MIN_COLUMNS, page.columns());
        // Numbered from 1, as ABSROW and ABSCOL count: column 1, 10, 20, ...
        for (int c = 0; c < columns; c = c == 0 ? 9 : c + 10) {
            g.drawString(Integer.toString(c + 1), left + LEFT + c * CELL, top + TOP - 6);
        }
        int first = page.firstRow();
        for (int r = first; r <= page.lastRow(); r++) {
            g.drawString(String.format("%3d", r + 1), left + 6, baseline(top, first, r));
        }
        g.setComposite(AlphaComposite.getInstance(AlphaComposite.SRC_OVER, 0.85f));
        g.setColor(INK);
        for (Glyph glyph : page.glyphs) {
            drawGlyph(g, font, glyph, left + LEFT + glyph.x * CELL, baseline(top, first, glyph.row));
        }
        g.setComposite(AlphaComposite.SrcOver);
    }

    private static int baseline(int top, int firstRow, int row) {
        return top + TOP + (row - firstRow + 1) * LINE - DESCENT;
    }

    /** Centres the character in its cells, then scales it from its baseline. */
    private static void drawGlyph(Graphics2D g, Font font, Glyph glyph, double x, int baseline) {
        FontMetrics metrics = g.getFontMetrics(font);
        double box = glyph.natural * CELL;
        double inset = (box - metrics.stringWidth(glyph.character)) / 2;
        double scaleX = glyph.width() / glyph.natural;
        double scaleY = glyph.doubleHeight ? 2 : 1;
        AffineTransform saved = g.getTransform();
        g.setFont(font);
        for (int strike = 0; strike < (glyph.bold ? 2 : 1); strike++) {
            g.setTransform(saved);
            g.translate(x + strike, baseline);
            g.scale(scaleX, scaleY);
            g.drawString(glyph.character, (float) inset, 0f);
        }
        g.setTransform(saved);
        if (glyph.underline) {
            g.setStroke(new BasicStroke(1.5f));
            int y = baseline + 3;
            g.drawLine((int) x, y, (int) Math.round(x + glyph.width() * CELL), y);
        }
    }
}
