package zt7310.tool.preview;

import java.io.File;
import java.io.IOException;
import org.apache.fontbox.ttf.TrueTypeCollection;
import org.apache.fontbox.ttf.TrueTypeFont;
import zt7310.tool.common.ToolError;

/**
 * The Chinese font of the PDF: the monospaced face of the same collection the pictures use,
 * whose Latin letters are half as wide as its Chinese characters. The collection stays open
 * until the document that embeds the face is saved.
 */
final class PdfFont {
    private static final String MONOSPACED_FACE = "Mono";

    private final TrueTypeCollection collection;
    private final TrueTypeFont face;

    private PdfFont(TrueTypeCollection collection, TrueTypeFont face) {
        this.collection = collection;
        this.face = face;
    }

    static PdfFont open() {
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
                if (chosen[0] == null || face.getName().contains(MONOSPACED_FACE)) chosen[0] = face;
            });
            if (chosen[0] == null) throw new IOException("it holds no font");
            return new PdfFont(collection, chosen[0]);
        } catch (IOException e) {
            closeQuietly(collection);
            throw ToolError.unusable("cannot read the font " + file + ": " + e.getMessage());
        }
    }

    TrueTypeFont face() {
        return face;
    }

    void close() {
        closeQuietly(collection);
    }

    private static void closeQuietly(TrueTypeCollection collection) {
        try {
            collection.close();
        } catch (IOException e) {
            // Nothing was written to it.
        }
    }
}
