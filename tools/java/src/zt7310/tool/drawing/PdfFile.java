package zt7310.tool.drawing;

import java.io.BufferedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.zip.Deflater;

/**
 * A PDF file written front to back: each object goes out as it is made, and the file keeps
 * only the objects' offsets (8 bytes each) for the cross-reference table at its end.
 * Objects are numbered by the caller; those made last (the page tree, the font) may have
 * numbers reserved for them at the start.
 */
final class PdfFile {
    private final OutputStream out;
    /** One compressor for all the file's streams, at its fastest: a page's text compresses well at any level. */
    private final Deflater deflater = new Deflater(Deflater.BEST_SPEED);
    private final byte[] chunk = new byte[1 << 14];
    private long position;
    private long[] offsets = new long[64];
    private int highest;

    PdfFile(OutputStream out) throws IOException {
        this.out = new BufferedOutputStream(out, 1 << 16);
        // The binary comment tells readers that the file holds 8-bit data.
        write("%PDF-1.4\n%\u00e2\u00e3\u00cf\u00d3\n".getBytes(StandardCharsets.ISO_8859_1));
    }

    /** Writes object number with the dictionary, array or number text given. */
    void object(int number, String body) throws IOException {
        begin(number);
        write(ascii(body));
        write(ascii("\nendobj\n"));
    }

    /** Writes a stream object: its dictionary entries (without /Length), then the data compressed. */
    void stream(int number, String entries, byte[] data) throws IOException {
        byte[] compressed = deflate(data);
        begin(number);
        write(ascii("<<" + entries + " /Filter /FlateDecode /Length " + compressed.length + ">>\nstream\n"));
        write(compressed);
        write(ascii("\nendstream\nendobj\n"));
    }

    /** Writes the cross-reference table and the trailer, and flushes; root is the catalogue's number. */
    void finish(int root) throws IOException {
        long xref = position;
        StringBuilder table = new StringBuilder("xref\n0 " + (highest + 1) + "\n0000000000 65535 f \n");
        for (int i = 1; i <= highest; i++) {
            if (offsets[i] == 0) throw new IllegalStateException("object " + i + " was never written");
            // Ten digits, zero-padded, as the table has them.
            String offset = Long.toString(offsets[i]);
            table.append("0000000000", Math.min(offset.length(), 10), 10).append(offset).append(" 00000 n \n");
            if (table.length() > 1 << 16) {
                write(ascii(table.toString()));
                table.setLength(0);
            }
        }
        table.append("trailer\n<</Size ").append(highest + 1).append(" /Root ").append(root).append(" 0 R>>\nstartxref\n")
                .append(xref).append("\n%%EOF\n");
        write(ascii(table.toString()));
        out.flush();
    }

    private void begin(int number) throws IOException {
        if (number >= offsets.length) offsets = Arrays.copyOf(offsets, Math.max(number + 1, offsets.length * 2));
        offsets[number] = position;
        highest = Math.max(highest, number);
        write(ascii(number + " 0 obj\n"));
    }

    private void write(byte[] bytes) throws IOException {
        out.write(bytes);
        position += bytes.length;
    }

    private static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.US_ASCII);
    }

    private byte[] deflate(byte[] data) {
        ByteArrayOutputStream compressed = new ByteArrayOutputStream(data.length / 4 + 64);
        deflater.reset();
        deflater.setInput(data);
        deflater.finish();
        while (!deflater.finished()) {
            int n = deflater.deflate(chunk);
            compressed.write(chunk, 0, n);
        }
        return compressed.toByteArray();
    }

    /** Lets go of the compressor's memory (outside the heap); the file takes no more objects. */
    void close() {
        deflater.end();
    }
}
