package zt7310.tool.serve;

import java.io.BufferedWriter;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.io.Writer;
import java.util.List;
import zt7310.tool.common.Hex;
import zt7310.tool.preview.Token;

/**
 * A job's bytes as annotated hex: each piece at its offset in the job with what it means
 * under the section; a long piece goes on over further lines.
 */
final class HexListing {
    /** Sixteen pairs a line. */
    private static final int HEX_WIDTH = 47;

    private final BufferedWriter out;
    private long offset;

    HexListing(Writer out) {
        this.out = new BufferedWriter(out);
    }

    void piece(byte[] bytes, Token token) {
        try {
            List<String> lines = Hex.lines(Hex.of(bytes, token.start, token.end), HEX_WIDTH);
            for (int i = 0; i < lines.size(); i++) {
                String hex = lines.get(i);
                if (i == 0) {
                    out.write(String.format("%08X  %s%s%s", offset, hex, " ".repeat(HEX_WIDTH - hex.length() + 2), token.meaning));
                } else {
                    out.write(" ".repeat(10) + hex);
                }
                out.write('\n');
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        offset += token.end - token.start;
    }

    void close() throws IOException {
        out.close();
    }
}
