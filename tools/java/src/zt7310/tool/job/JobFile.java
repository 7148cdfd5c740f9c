package zt7310.tool.job;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CoderResult;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Iterator;
import java.util.NoSuchElementException;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;

/**
 * A job file: UTF-8 text with one request per line ("COMMAND | TEXT", see {@link Request}).
 * Blank lines and lines starting with '#' are skipped. It is read line by line, never held
 * whole: once to check every request before anything is sent, then again as the job runs.
 */
public final class JobFile implements Iterable<Request> {
    private final Path file;
    private final String shown;
    private final int size;

    private JobFile(Path file, String shown, int size) {
        this.file = file;
        this.shown = shown;
        this.size = size;
    }

    /** Reads the file through, checking that every request can be sent as GBK (reading one encodes it). */
    public static JobFile open(Path file, String shown) {
        int size = 0;
        try (Lines lines = new Lines(file, shown)) {
            while (lines.next() != null) size++;
        }
        if (size == 0) throw ToolError.unusable("job file " + shown + " holds no request");
        return new JobFile(file, shown, size);
    }

    /** How many requests it holds. */
    public int size() {
        return size;
    }

    /** Its requests, read afresh from the file. */
    @Override public Iterator<Request> iterator() {
        Lines lines = new Lines(file, shown);
        return new Iterator<>() {
            private Request next = lines.next();

            @Override public boolean hasNext() {
                return next != null;
            }

            @Override public Request next() {
                if (next == null) throw new NoSuchElementException();
                Request request = next;
                next = lines.next();
                if (next == null) lines.close();
                return request;
            }
        };
    }

    /** The requests of the file one after another; each line ends at '\n', a '\r' before it dropped. */
    private static final class Lines implements AutoCloseable {
        private final InputStream in;
        private final String shown;
        private final CharsetDecoder utf8 = StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT).onUnmappableCharacter(CodingErrorAction.REPORT);
        private byte[] line = new byte[256];
        private CharBuffer characters = CharBuffer.allocate(256);
        private int length;
        private final byte[] buffer = new byte[1 << 14];
        private int next;
        private int filled;
        private int number;
        private boolean ended;

        Lines(Path file, String shown) {
            this.shown = shown;
            try {
                in = Files.newInputStream(file);
            } catch (IOException e) {
                throw ToolError.unusable("cannot read job file " + shown + ": " + Failure.reason(e));
            }
        }

        /** The next request, or null at the end of the file. */
        Request next() {
            while (!ended) {
                String text = readLine();
                if (text == null) break;
                number++;
                if (text.isBlank() || text.startsWith("#")) continue;
                return Request.parse(text, "line " + number);
            }
            close();
            return null;
        }

        /** The next line's bytes (a '\n' byte is never part of another UTF-8 character), decoded. */
        private String readLine() {
            length = 0;
            try {
                while (true) {
                    if (next == filled) {
                        filled = in.read(buffer);
                        next = 0;
                        if (filled < 0) break;
                    }
                    int end = next;
                    while (end < filled && buffer[end] != '\n') end++;
                    keep(next, end);
                    if (end == filled) {
                        next = end;
                    } else {
                        next = end + 1;
                        return decoded();
                    }
                }
            } catch (IOException e) {
                throw ToolError.unusable("cannot read job file " + shown + ": " + Failure.reason(e));
            }
            ended = true;
            return decoded();
        }

        /** Adds buffer[from..to) to the line. */
        private void keep(int from, int to) {
            int n = to - from;
            if (length + n > line.length) line = Arrays.copyOf(line, Math.max(2 * line.length, length + n));
            System.arraycopy(buffer, from, line, length, n);
            length += n;
        }

        private String decoded() {
            int end = length;
            if (end > 0 && line[end - 1] == '\r') end--;
            boolean ascii = true;
            for (int i = 0; i < end && ascii; i++) ascii = line[i] >= 0;
            if (ascii) return new String(line, 0, end, StandardCharsets.US_ASCII);
            // UTF-8 makes at most one character of a byte: a buffer as long as the line holds it.
            if (characters.capacity() < end) characters = CharBuffer.allocate(line.length);
            characters.clear();
            CoderResult result = utf8.reset().decode(ByteBuffer.wrap(line, 0, end), characters, true);
            if (!result.isError()) result = utf8.flush(characters);
            if (result.isError()) throw ToolError.unusable("job file " + shown + " is not UTF-8 text");
            return new String(characters.array(), 0, characters.position());
        }

        @Override public void close() {
            ended = true;
            try {
                in.close();
            } catch (IOException e) {
                // Only read from.
            }
        }
    }
}
