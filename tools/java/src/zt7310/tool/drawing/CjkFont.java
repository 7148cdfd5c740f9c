package zt7310.tool.drawing;

import java.awt.Font;
import java.awt.FontFormatException;
import java.io.File;
import java.io.IOException;
import zt7310.tool.common.ToolError;

/** The font the preview draws with: one that holds the Chinese characters of GBK. */
public final class CjkFont {
    /** From the Debian package fonts-wqy-zenhei, which scripts/setup.sh installs. */
    private static final String[] FILES = {
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    };
    /** Monospaced, with the Latin, Greek and Cyrillic letters and the box drawing the Chinese font lacks. */
    private static final String FALLBACK = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    /** Its face whose Latin letters are half as wide as its Chinese characters. */
    static final String MONOSPACED_FACE = "Mono";

    private CjkFont() {}

    /** The font collection's file. */
    public static File file() {
        for (String name : FILES) {
            File file = new File(name);
            if (file.isFile()) return file;
        }
        throw ToolError.unusable("no Chinese font found (" + FILES[0] + "): install the package fonts-wqy-zenhei");
    }

    /** The font for the characters the Chinese one lacks, from fonts-dejavu-core (scripts/setup.sh), or null. */
    public static File fallbackFile() {
        File file = new File(FALLBACK);
        return file.isFile() ? file : null;
    }

    private static Font fallback;

    /** The fallback font at a size, or null when there is none. */
    public static synchronized Font loadFallback(float size) {
        if (fallback == null) {
            File file = fallbackFile();
            if (file == null) return null;
            try {
                fallback = Font.createFont(Font.TRUETYPE_FONT, file);
            } catch (FontFormatException | IOException e) {
                throw ToolError.unusable("cannot read the font " + file + ": " + e.getMessage());
            }
        }
        return fallback.deriveFont(size);
    }

    /** The face, read once for all pictures: the collection is large. */
    private static Font face;

    public static synchronized Font load(float size) {
        if (face == null) face = read();
        return face.deriveFont(size);
    }

    private static Font read() {
        File file = file();
        try {
            Font[] faces = Font.createFonts(file);
            Font chosen = faces[0];
            for (Font face : faces) {
                if (face.getFontName().contains(MONOSPACED_FACE)) chosen = face;
            }
            return chosen;
        } catch (FontFormatException | IOException e) {
            throw ToolError.unusable("cannot read the font " + file + ": " + e.getMessage());
        }
    }
}
