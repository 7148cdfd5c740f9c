package zt7310.tool.serve;

import java.io.BufferedWriter;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.io.Writer;
import java.util.List;
import zt7310.tool.common.Hex;
import zt7310.tool.reading.Token;

/**
 * A job's bytes as annotated hex: each piece at its offset in the job with what it means
 * under the section; a long piece goes on over further lines. The listing stops at
 * MAX_CHARS, some ten times the bytes it lists: garbage, a line a byte, would
 * otherwise fill the disk (raw.bin keeps every byte).
 */
final class HexListing implements java.io.Closeable {
    /** Sixteen pairs a line. */
    private static final int HEX_WIDTH = 47;
    static final long MAX_CHARS = 32L << 20;

    private final BufferedWriter out;
    private long written;

    HexListing(Writer out) {
        this.out = new BufferedWriter(out);
    }

    /** A piece of the job, starting at byte `at` of it. */
    void piece(byte[] bytes, Token token, long at) {
        if (written >= MAX_CHARS) return;
        try {
            List<String> lines = Hex.annotated(bytes, token.start, token.listedEnd(), token.listedEnd() < token.end, HEX_WIDTH,
                    token.meaning());
            for (int i = 0; i < lines.size(); i++) {
                String line = (i == 0 ? String.format("%08X  ", at) : " ".repeat(10)) + lines.get(i);
                out.write(line);
                out.write('\n');
                written += line.length() + 1;
            }
            if (written >= MAX_CHARS) {
                out.write(String.format("%08X  the listing stops here, at %d MiB; raw.bin holds every byte\n",
                        at + token.end - token.start, MAX_CHARS >> 20));
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override public void close() throws IOException {
        out.close();
    }
}
