package zt7310.tool.check;

import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

/**
 * Whether a configuration file was saved as UTF-8: then its Chinese keys are not the GBK
 * keys the driver looks for, and its texts print garbled. A GBK file with Chinese text is
 * almost never valid UTF-8, so a file that is, and holds bytes beyond ASCII, is taken as UTF-8.
 */
final class Encoding {
    private static final byte[] BYTE_ORDER_MARK = {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF};

    private Encoding() {}

    /** A warning naming the encoding and how to convert the file, or null for a file that is not UTF-8. */
    static String utf8Warning(byte[] file, String shown) {
        boolean mark = file.length >= 3 && file[0] == BYTE_ORDER_MARK[0] && file[1] == BYTE_ORDER_MARK[1]
                && file[2] == BYTE_ORDER_MARK[2];
        if (!mark && !(beyondAscii(file) && isUtf8(file))) return null;
        String convert = mark ? "sed '1s/^\\xEF\\xBB\\xBF//' " + shown + " | iconv -f UTF-8 -t GBK > NEW.ini"
                : "iconv -f UTF-8 -t GBK " + shown + " > NEW.ini";
        return "the file is UTF-8" + (mark ? " with a byte-order mark" : "") + ", but the driver reads GBK: its Chinese"
                + " keys are not found and its texts print garbled; convert it with: " + convert;
    }

    static boolean isUtf8(byte[] bytes) {
        try {
            StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(bytes));
            return true;
        } catch (CharacterCodingException e) {
            return false;
        }
    }

    private static boolean beyondAscii(byte[] bytes) {
        for (byte b : bytes) {
            if (b < 0) return true;
        }
        return false;
    }
}
