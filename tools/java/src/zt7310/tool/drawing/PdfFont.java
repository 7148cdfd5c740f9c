package zt7310.tool.drawing;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.TreeMap;
import org.apache.fontbox.ttf.CmapLookup;
import org.apache.fontbox.ttf.HeaderTable;
import org.apache.fontbox.ttf.HorizontalHeaderTable;
import org.apache.fontbox.ttf.TTFParser;
import org.apache.fontbox.ttf.TTFSubsetter;
import org.apache.fontbox.ttf.TrueTypeCollection;
import org.apache.fontbox.ttf.TrueTypeFont;
import zt7310.tool.common.ToolError;

/**
 * A font of the PDF: the monospaced face of the Chinese collection the pictures use, whose
 * Latin letters are half as wide as its Chinese characters, or the monospaced face that
 * stands in for the characters it lacks. Text is written in the
 * face's own glyph numbers; the glyphs used are remembered (one entry per character, not
 * per sheet), and at the end only they are embedded, a subset, with the table that maps
 * each glyph back to its character so that readers can search and copy the text.
 *
 * Each face is read once for the process and shared by every PDF made (the virtual printer
 * makes one a job, two at once): reading its character map and metrics takes longer than
 * writing a job's pages. FontBox reads the file's tables as they are first used, so all
 * use of the face is under its lock.
 */
final class PdfFont {
    /** Tables a subset for PDF needs; the others (names, cmap, layout) are left out. */
    private static final java.util.List<String> SUBSET_TABLES =
            java.util.List.of("head", "hhea", "loca", "maxp", "cvt ", "prep", "glyf", "hmtx", "fpgm", "gasp");
    private static final int BFCHAR_BLOCK = 100;
    /** The objects a font is written as, numbered from the one given to {@link #write}. */
    static final int OBJECTS = 6;

    private static TrueTypeFont shared;
    private static TrueTypeFont sharedFallback;
    private static boolean fallbackRead;

    private final TrueTypeFont face;
    private final CmapLookup cmap;
    private final float unitsPerEm;
    /** Glyph numbers used, each with its character. */
    private final TreeMap<Integer, Integer> used = new TreeMap<>();
    /** The glyph of each character of the Basic Multilingual Plane looked up so far, plus one (0: not yet). */
    private final int[] glyphs = new int[1 << 16];
    /** Each glyph's advance looked up so far, or -1. */
    private final float[] advances;

    private PdfFont(TrueTypeFont face, File file) {
        this.face = face;
        synchronized (face) {
            try {
                cmap = face.getUnicodeCmapLookup();
                unitsPerEm = face.getUnitsPerEm();
                advances = new float[face.getNumberOfGlyphs()];
            } catch (IOException e) {
                throw ToolError.unusable("cannot read the font " + file + ": " + e.getMessage());
            }
        }
        java.util.Arrays.fill(advances, -1f);
    }

    /** The Chinese font's monospaced face. */
    static PdfFont open() {
        return new PdfFont(face(), CjkFont.file());
    }

    /**
     * The font for the characters the Chinese one lacks (the Latin letters of Central
     * Europe among them), or null when there is none.
     */
    static PdfFont openFallback() {
        TrueTypeFont face = fallbackFace();
        return face == null ? null : new PdfFont(face, CjkFont.fallbackFile());
    }

    private static synchronized TrueTypeFont fallbackFace() {
        if (!fallbackRead) {
            File file = CjkFont.fallbackFile();
            if (file != null) {
                try {
                    sharedFallback = new TTFParser().parse(file);
                } catch (IOException e) {
                    throw ToolError.unusable("cannot read the font " + file + ": " + e.getMessage());
                }
            }
            fallbackRead = true;
        }
        return sharedFallback;
    }

    /** Whether the face has a glyph for the character. */
    boolean has(int codePoint) {
        return glyph(codePoint) != 0;
    }

    private static synchronized TrueTypeFont face() {
        if (shared == null) shared = read();
        return shared;
    }

    /** The collection's monospaced face; the collection stays open, as the face reads from it. */
    private static TrueTypeFont read() {
        File file = CjkFont.file();
        TrueTypeCollection collection;
        try {
            collection = new TrueTypeCollection(file);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read the font " + file + ": " + e.getMessage());
        }
        try {
            TrueTypeFont[] chosen = new TrueTypeFont[1];
            collection.processAllFonts(face -> {
                if (chosen[0] == null || face.getName().contains(CjkFont.MONOSPACED_FACE)) chosen[0] = face;
            });
            if (chosen[0] == null) throw new IOException("it holds no font");
            return chosen[0];
        } catch (IOException e) {
            closeQuietly(collection);
            throw ToolError.unusable("cannot read the font " + file + ": " + e.getMessage());
        }
    }

    /** The glyph of a character (0, the missing glyph, when the face has none), remembered as used. */
    int glyph(int codePoint) {
        if (codePoint < glyphs.length && glyphs[codePoint] != 0) return glyphs[codePoint] - 1;
        int glyph;
        synchronized (face) {
            glyph = cmap.getGlyphId(codePoint);
        }
        if (glyph != 0) used.putIfAbsent(glyph, codePoint);
        if (codePoint < glyphs.length) glyphs[codePoint] = glyph + 1;
        return glyph;
    }

    /** The glyph's advance, in ems. */
    float advance(int glyph) throws IOException {
        if (glyph < advances.length && advances[glyph] >= 0) return advances[glyph];
        float advance;
        synchronized (face) {
            advance = face.getAdvanceWidth(glyph) / unitsPerEm;
        }
        if (glyph < advances.length) advances[glyph] = advance;
        return advance;
    }

    /**
     * Writes the font as objects type0 to type0 + 5: the composite font, its CID font, the
     * descriptor, the subset's file, the map back to characters and the map from the glyph
     * numbers in the text to those of the subset.
     */
    void write(PdfFile file, int type0) throws IOException {
        synchronized (face) {
            writeLocked(file, type0);
        }
    }

    private void writeLocked(PdfFile file, int type0) throws IOException {
        int cidFont = type0 + 1;
        int descriptor = type0 + 2;
        int fontFile = type0 + 3;
        int toUnicode = type0 + 4;
        int cidToGid = type0 + 5;

        TTFSubsetter subsetter = new TTFSubsetter(face, SUBSET_TABLES);
        for (int codePoint : used.values()) subsetter.add(codePoint);
        // Pages of bit images alone use no glyph; the subset still needs one to be a font.
        if (used.isEmpty()) subsetter.add(' ');
        ByteArrayOutputStream subset = new ByteArrayOutputStream();
        subsetter.writeToStream(subset);
        Map<Integer, Integer> oldOfNew = subsetter.getGIDMap();
        String name = tag() + "+" + face.getName().replaceAll("[^A-Za-z0-9-]", "");

        int highest = used.isEmpty() ? 0 : used.lastKey();
        byte[] newOfOld = new byte[2 * (highest + 1)];
        for (Map.Entry<Integer, Integer> entry : oldOfNew.entrySet()) {
            int old = entry.getValue();
            if (old > highest) continue;
            newOfOld[2 * old] = (byte) (entry.getKey() >> 8);
            newOfOld[2 * old + 1] = (byte) (int) entry.getKey();
        }

        StringBuilder widths = new StringBuilder();
        for (int glyph : used.keySet()) {
            widths.append(glyph).append(" [").append(Math.round(advance(glyph) * 1000)).append("] ");
        }
        HeaderTable head = face.getHeader();
        HorizontalHeaderTable hhea = face.getHorizontalHeader();
        file.object(type0, "<</Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts ["
                + cidFont + " 0 R] /ToUnicode " + toUnicode + " 0 R>>");
        file.object(cidFont, "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                + " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor " + descriptor
                + " 0 R /DW 1000 /W [" + widths + "] /CIDToGIDMap " + cidToGid + " 0 R>>");
        file.object(descriptor, "<</Type /FontDescriptor /FontName /" + name + " /Flags 5 /FontBBox [" + units(head.getXMin())
                + " " + units(head.getYMin()) + " " + units(head.getXMax()) + " " + units(head.getYMax()) + "] /ItalicAngle 0"
                + " /Ascent " + units(hhea.getAscender()) + " /Descent " + units(hhea.getDescender()) + " /CapHeight "
                + units(hhea.getAscender()) + " /StemV 80 /FontFile2 " + fontFile + " 0 R>>");
        byte[] subsetBytes = subset.toByteArray();
        file.stream(fontFile, " /Length1 " + subsetBytes.length, subsetBytes);
        file.stream(toUnicode, "", toUnicodeMap());
        file.stream(cidToGid, "", newOfOld);
    }

    /** The face is shared and stays: nothing to let go of but the glyphs used. */
    void close() {
        used.clear();
    }

    private long units(int fontUnits) {
        return Math.round(fontUnits * 1000 / unitsPerEm);
    }

    /** Six capitals naming the subset, from the glyphs in it. */
    private String tag() {
        int hash = used.keySet().hashCode();
        StringBuilder tag = new StringBuilder();
        for (int i = 0; i < 6; i++) {
            tag.append((char) ('A' + Math.floorMod(hash, 26)));
            hash = hash / 26 + 7919 * i;
        }
        return tag.toString();
    }

    private byte[] toUnicodeMap() {
        StringBuilder map = new StringBuilder("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                + "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                + "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                + "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
        int left = used.size();
        int inBlock = 0;
        for (Map.Entry<Integer, Integer> entry : used.entrySet()) {
            if (inBlock == 0) map.append(Math.min(BFCHAR_BLOCK, left)).append(" beginbfchar\n");
            map.append(String.format("<%04X> <", entry.getKey()));
            for (char c : Character.toChars(entry.getValue())) map.append(String.format("%04X", (int) c));
            map.append(">\n");
            left--;
            if (++inBlock == BFCHAR_BLOCK || left == 0) {
                map.append("endbfchar\n");
                inBlock = 0;
            }
        }
        map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
        return map.toString().getBytes(StandardCharsets.US_ASCII);
    }

    private static void closeQuietly(TrueTypeCollection collection) {
        try {
            collection.close();
        } catch (IOException e) {
            // Nothing was written to it.
        }
    }
}
