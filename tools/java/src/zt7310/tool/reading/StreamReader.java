package zt7310.tool.reading;

import java.util.function.Consumer;

/**
 * Reads a byte stream whose write bounds are not known (a capture file, a job taken over
 * the network) a part at a time: a piece is handed on only once the bytes after it can no
 * longer change what it is, so a sequence split between two parts is read as one. A
 * command longer than a part (a bit image) makes the part grow until it holds it.
 *
 * A stream is one job: it is read with character tables of its own.
 */
public final class StreamReader {
    private static final int PART = 1 << 16;
    /** More than the longest command: ESC . with 255 rows of 65,535 dots. */
    private static final int MOST = 4 << 20;

    /**
     * A piece of the stream: token's bounds index bytes, which is only valid during the
     * call; at is where the piece starts in the stream.
     */
    public interface Pieces {
        void piece(byte[] bytes, Token token, long at);
    }

    private final PrinterReader reader;
    private final Pieces into;
    private byte[] part;
    private int length;
    /** Where part[0] stands in the stream. */
    private long partStart;

    public StreamReader(PrinterReader reader, Pieces into) {
        this.reader = reader.forJob();
        this.into = into;
        part = new byte[PART];
    }

    /** Takes the next bytes of the stream; hands on the pieces they complete. */
    public void take(byte[] bytes, int offset, int count) {
        while (count > 0) {
            int n = Math.min(count, part.length - length);
            System.arraycopy(bytes, offset, part, length, n);
            length += n;
            offset += n;
            count -= n;
            if (length == part.length) {
                read(false);
                if (length == part.length) grow();
            }
        }
    }

    /** The stream has ended: hands on its last pieces. */
    public void end() {
        read(true);
    }

    /** The part is full of one piece that has not ended yet. */
    private void grow() {
        if (part.length >= MOST) {
            read(true);
        } else {
            part = java.util.Arrays.copyOf(part, part.length * 2);
        }
    }

    private void read(boolean last) {
        Consumer<Token> handOn = token -> into.piece(part, token, partStart + token.start);
        int read = reader.readPart(part, length, last, handOn);
        System.arraycopy(part, read, part, 0, length - read);
        length -= read;
        partStart += read;
    }
}
