package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.StringWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.text.PDFTextStripper;
import org.apache.pdfbox.text.TextPosition;

/**
 * A preview PDF as a reader sees it: its pages and the characters PDFBox extracts from
 * them, each placed back on a row and column of the form by the page geometry the README
 * states: columns of 1/10 inch from a quarter inch in, lines of 1/6 inch from the top.
 */
final class PdfText {
    static final float COLUMN = 72f / 10;
    static final float LINE = 72f / 6;
    static final float SIDE = 72f / 4;
    /** From the top of a line to its baseline, in points. */
    static final float BASELINE = 9.5f;

    /** A character as extracted: its page and place (from 1), and its size in points. */
    static final class Placed {
        final int page;
        final int row;
        final int column;
        final String text;
        /** Where it starts across the page, in points. */
        final float x;
        final float width;
        final float height;

        Placed(int page, TextPosition position) {
            this.page = page;
            row = Math.round((position.getYDirAdj() - BASELINE) / LINE) + 1;
            column = Math.round((position.getXDirAdj() - SIDE) / COLUMN) + 1;
            text = position.getUnicode();
            x = position.getXDirAdj();
            width = position.getXScale();
            height = position.getYScale();
        }
    }

    final int pages;
    final float[][] mediaBoxes;
    final String text;
    final List<Placed> characters = new ArrayList<>();
    /** The fonts of the pages, each "name embedded|not embedded". */
    final List<String> fonts = new ArrayList<>();

    private PdfText(Path file) throws IOException {
        try (PDDocument document = PDDocument.load(file.toFile())) {
            pages = document.getNumberOfPages();
            mediaBoxes = new float[pages][];
            for (int p = 0; p < pages; p++) {
                var box = document.getPage(p).getMediaBox();
                mediaBoxes[p] = new float[] {box.getWidth(), box.getHeight()};
                var resources = document.getPage(p).getResources();
                for (var name : resources.getFontNames()) {
                    var font = resources.getFont(name);
                    String described = font.getName() + (font.isEmbedded() ? " embedded" : " not embedded");
                    if (!fonts.contains(described)) fonts.add(described);
                }
            }
            PDFTextStripper stripper = new PDFTextStripper() {
                @Override protected void writeString(String string, List<TextPosition> positions) throws IOException {
                    for (TextPosition position : positions) characters.add(new Placed(getCurrentPageNo(), position));
                    super.writeString(string, positions);
                }
            };
            stripper.setSortByPosition(true);
            StringWriter extracted = new StringWriter();
            stripper.writeText(document, extracted);
            text = extracted.toString();
        }
    }

    /** Reads the file, after checking that its index points at every object it lists. */
    static PdfText read(Path file) throws IOException {
        checkIndex(Files.readAllBytes(file));
        return new PdfText(file);
    }

    /**
     * The characters on a row of a page from a column on, in order, without spaces (a PDF
     * holds no glyph for them); empty when no character starts at that column.
     */
    String at(int page, int row, int column) {
        StringBuilder found = new StringBuilder();
        characters.stream().filter(c -> c.page == page && c.row == row && c.column >= column)
                .sorted(Comparator.comparingInt(c -> c.column))
                .forEach(c -> {
                    if (found.length() > 0 || c.column == column) found.append(c.text);
                });
        return found.toString();
    }

    Placed first(int page, int row, int column) {
        return characters.stream().filter(c -> c.page == page && c.row == row && c.column == column).findFirst()
                .orElseThrow(() -> new AssertionError("no character at page " + page + " row " + row + " column " + column));
    }

    /** Every object of the cross-reference table is found at its offset. */
    private static void checkIndex(byte[] bytes) {
        String file = new String(bytes, StandardCharsets.ISO_8859_1);
        Matcher start = Pattern.compile("startxref\\s+(\\d+)\\s+%%EOF\\s*$").matcher(file);
        assertTrue(start.find(), "the file ends with startxref and %%EOF");
        int xref = Integer.parseInt(start.group(1));
        Matcher table = Pattern.compile("xref\\n0 (\\d+)\\n").matcher(file).region(xref, file.length());
        assertTrue(table.lookingAt(), "startxref points at the cross-reference table");
        int count = Integer.parseInt(table.group(1));
        int entry = table.end();
        for (int object = 0; object < count; object++, entry += 20) {
            String line = file.substring(entry, entry + 20);
            if (object == 0) {
                assertEquals("0000000000 65535 f \n", line);
                continue;
            }
            int offset = Integer.parseInt(line.substring(0, 10));
            assertTrue(file.startsWith(object + " 0 obj", offset), "object " + object + " at offset " + offset);
        }
    }
}
