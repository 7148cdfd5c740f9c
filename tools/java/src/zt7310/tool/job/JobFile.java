package zt7310.tool.job;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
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
        private final BufferedReader reader;
        private final String shown;
        private final StringBuilder line = new StringBuilder();
        private int number;
        private boolean ended;

        Lines(Path file, String shown) {
            this.shown = shown;
            try {
                reader = new BufferedReader(new InputStreamReader(Files.newInputStream(file),
                        StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                                .onUnmappableCharacter(CodingErrorAction.REPORT)));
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

        private String readLine() {
            line.setLength(0);
            try {
                for (int c = reader.read(); c >= 0; c = reader.read()) {
                    if (c == '\n') return withoutCarriageReturn();
                    line.append((char) c);
                }
            } catch (CharacterCodingException e) {
                throw ToolError.unusable("job file " + shown + " is not UTF-8 text");
            } catch (IOException e) {
                throw ToolError.unusable("cannot read job file " + shown + ": " + Failure.reason(e));
            }
            ended = true;
            return withoutCarriageReturn();
        }

        private String withoutCarriageReturn() {
            int end = line.length();
            if (end > 0 && line.charAt(end - 1) == '\r') end--;
            return line.substring(0, end);
        }

        @Override public void close() {
            ended = true;
            try {
                reader.close();
            } catch (IOException e) {
                // Only read from.
            }
        }
    }
}
