package zt7310.tool.drawing;

import java.awt.AlphaComposite;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.AffineTransform;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferByte;
import java.awt.image.DataBufferInt;
import java.awt.image.IndexColorModel;
import java.awt.image.Raster;
import java.awt.image.WritableRaster;
import java.io.IOException;
import java.io.OutputStream;
import java.util.List;
import javax.imageio.ImageIO;
import zt7310.tool.reading.Glyph;
import zt7310.tool.reading.ScoreLine;
import zt7310.tool.reading.Sheet;

/**
 * Draws a sheet as a picture: the whole form on a desk-coloured margin, characters at their
 * row and column in a Chinese font, bold overstruck, double width and height, point sizes
 * and compression scaled, score lines as rules (dashed when broken), and characters
 * printed over others left to overlap as ink does.
 */
public final class SheetPicture {
    /**
     * A cell of 1/10 inch and a line of 1/6 inch in pixels: 150 to the inch both ways, so that
     * what the printer draws round comes out round, in fewer pixels than the 140 across and
     * 180 down of before. The font's 20 pixels are a 24-dot character's 2/15 inch.
     */
    public static final int CELL = 15;
    public static final int LINE = 25;
    private static final float FONT_SIZE = 20f;
    private static final float LABEL_SIZE = 11f;
    private static final int MIN_COLUMNS = 80;
    private static final int LEFT = 4 * CELL;
    private static final int RIGHT = 2 * CELL;
    private static final int TOP = 2 * LINE;
    private static final int BOTTOM = LINE;
    private static final int GAP = 16;
    private static final int DESCENT = 6;
    private static final double ITALIC_SLANT = 0.21;
    private static final Color DESK = new Color(0xC8, 0xCC, 0xD0);
    private static final Color PAPER = Color.WHITE;
    private static final Color GUIDE = new Color(0xB0, 0xB8, 0xC0);
    private static final Color INK = new Color(0x10, 0x10, 0x30);
    private static final Color LEFT_OUT = new Color(0xC0, 0x20, 0x20);
    /** A broken score line: dashes of 1/30 inch, 1/60 inch apart. */
    private static final float[] BROKEN_DASH = {CELL / 3f, CELL / 6f};
    private static final float INK_OPACITY = 0.85f;

    private final Font font = CjkFont.load(FONT_SIZE);
    private final Font labelFont = font.deriveFont(LABEL_SIZE);
    /** For characters the Chinese font lacks, or null. */
    private final Font fallback = CjkFont.loadFallback(FONT_SIZE);

    /** The sheet as a PNG file's bytes, written to out. */
    public void writePng(Sheet sheet, OutputStream out) throws IOException {
        BufferedImage image = draw(sheet);
        if (!ImageIO.write(image, "png", out)) throw new IOException("no PNG writer");
    }

    public BufferedImage draw(Sheet sheet) {
        int paperWidth = LEFT + columns(sheet) * CELL + RIGHT;
        int paperHeight = TOP + (sheet.lastPaperRow() - sheet.firstPaperRow() + 1) * LINE + BOTTOM;
        BufferedImage image = new BufferedImage(paperWidth + 2 * GAP, paperHeight + 2 * GAP, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        try {
            g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setColor(DESK);
            g.fillRect(0, 0, image.getWidth(), image.getHeight());
            g.setColor(PAPER);
            g.fillRect(GAP, GAP, paperWidth, paperHeight);
            drawGuides(g, sheet, GAP, GAP);
            g.setComposite(AlphaComposite.getInstance(AlphaComposite.SRC_OVER, INK_OPACITY));
            g.setColor(INK);
            int first = sheet.firstPaperRow();
            List<DotRaster.Layer> layers = DotRaster.layers(sheet.bands());
            for (DotRaster.Layer layer : layers) {
                if (layers.size() > 1) {
                    multiply(image, layer.draw(), first);
                } else {
                    drawDots(g, layer.draw(), first);
                }
            }
            for (Glyph glyph : sheet.glyphs()) {
                g.setColor(glyph.colour == 0 ? INK : new Color(glyph.colour));
                drawGlyph(g, glyph, GAP + LEFT + glyph.x * CELL, baseline(GAP, first, glyph.y));
            }
            for (ScoreLine score : sheet.scores()) drawScore(g, score, first);
        } finally {
            g.dispose();
        }
        return image;
    }

    private static int columns(Sheet sheet) {
        return Math.max(MIN_COLUMNS, sheet.columns());
    }

    /** The sheet's number, and rows and columns numbered from 1 as ABSROW and ABSCOL count them. */
    private void drawGuides(Graphics2D g, Sheet sheet, int left, int top) {
        g.setFont(labelFont);
        g.setColor(GUIDE);
        g.drawString("sheet " + sheet.number, left + 4, top + 14);
        String leftOut = sheet.leftOut();
        if (leftOut != null) {
            g.setColor(LEFT_OUT);
            g.drawString("incomplete: " + leftOut, left + LEFT, top + 14);
            g.setColor(GUIDE);
        }
        int columns = columns(sheet);
        for (int c = 0; c < columns; c = c == 0 ? 9 : c + 10) {
            g.drawString(Integer.toString(c + 1), left + LEFT + c * CELL, top + TOP - 6);
        }
        int first = sheet.firstPaperRow();
        for (int r = first; r <= sheet.lastPaperRow(); r++) {
            g.drawString(String.format("%3d", r + 1), left + 6, baseline(top, first, r));
        }
    }

    private static int baseline(int top, int firstRow, double y) {
        return (int) Math.round(top + TOP + (y - firstRow + 1) * LINE - DESCENT);
    }

    /** The bit images' dots in ink, scaled from their resolution to the picture's. */
    private static void drawDots(Graphics2D g, DotRaster dots, int firstRow) {
        Color ink = dots.colour == 0 ? INK : new Color(dots.colour);
        IndexColorModel colours = new IndexColorModel(1, 2, new byte[] {0, (byte) ink.getRed()},
                new byte[] {0, (byte) ink.getGreen()}, new byte[] {0, (byte) ink.getBlue()}, new byte[] {0, (byte) 255});
        DataBufferByte buffer = new DataBufferByte(dots.bits, dots.bits.length);
        WritableRaster raster = Raster.createPackedRaster(buffer, dots.width, dots.height, 1, null);
        BufferedImage image = new BufferedImage(colours, raster, false, null);
        double x = GAP + LEFT + dots.left * CELL;
        double y = GAP + TOP + ((double) dots.top / Sheet.LINE_UNITS - firstRow) * LINE;
        AffineTransform place = new AffineTransform(10.0 * CELL / dots.dpiAcross, 0, 0, 6.0 * LINE / dots.dpiDown, x, y);
        g.drawImage(image, place, null);
    }

    /**
     * One ink of several laid over the picture as inks mix on paper: each pixel it covers
     * keeps of every primary only what the ink lets through (cyan over yellow is green),
     * where drawn over each other they would hide the inks beneath.
     */
    private static void multiply(BufferedImage image, DotRaster dots, int firstRow) {
        BufferedImage mask = new BufferedImage(image.getWidth(), image.getHeight(), BufferedImage.TYPE_INT_ARGB);
        Graphics2D m = mask.createGraphics();
        try {
            drawDots(m, dots, firstRow);
        } finally {
            m.dispose();
        }
        int ink = dots.colour == 0 ? INK.getRGB() : dots.colour;
        int[] covered = ((DataBufferInt) mask.getRaster().getDataBuffer()).getData();
        int[] pixels = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
        for (int i = 0; i < pixels.length; i++) {
            // As much of the ink as the other inks are drawn with.
            int alpha = Math.round((covered[i] >>> 24) * INK_OPACITY);
            if (alpha == 0) continue;
            int mixed = 0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                int through = 255 - alpha + alpha * (ink >> shift & 0xFF) / 255;
                mixed |= (pixels[i] >> shift & 0xFF) * through / 255 << shift;
            }
            pixels[i] = mixed;
        }
    }

    /** Centres the character in its cells, then scales it from its baseline. */
    private void drawGlyph(Graphics2D g, Glyph glyph, double x, int baseline) {
        int codePoint = glyph.codePoint;
        Font face = font.canDisplay(codePoint) || fallback == null || !fallback.canDisplay(codePoint) ? font : fallback;
        FontMetrics metrics = g.getFontMetrics(face);
        double box = glyph.natural * CELL;
        double inset = (box - metrics.stringWidth(glyph.character)) / 2;
        double scaleX = glyph.width() / glyph.natural;
        double scaleY = glyph.height;
        AffineTransform saved = g.getTransform();
        g.setFont(face);
        for (int strike = 0; strike < (glyph.bold ? 2 : 1); strike++) {
            g.setTransform(saved);
            g.translate(x + strike, baseline);
            g.scale(scaleX, scaleY);
            if (glyph.italic) g.shear(-ITALIC_SLANT, 0);
            g.drawString(glyph.character, (float) inset, 0f);
        }
        g.setTransform(saved);
    }

    private static void drawScore(Graphics2D g, ScoreLine score, int first) {
        g.setColor(score.colour == 0 ? INK : new Color(score.colour));
        g.setStroke(score.broken() ? new BasicStroke(1.5f, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 10f, BROKEN_DASH, 0f)
                : new BasicStroke(1.5f));
        double x = GAP + LEFT + score.x * CELL;
        for (int line = 0; line < (score.isDouble() ? 2 : 1); line++) {
            double y = baseline(GAP, first, score.y) - score.offset(line) * LINE;
            g.draw(new java.awt.geom.Line2D.Double(x, y, x + score.width * CELL, y));
        }
    }
}
