package zt7310.tool.port;

import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * What the tool shows of a run: the driver calls and their results, and, in detail, every
 * write and the port's answers.
 */
public final class Transcript {
    private static final int BUFFER = 1 << 16;
    /** A run's lines reach the output at least this often, so that a long run shows its progress. */
    private static final long FLUSH_NANOS = 100_000_000L;
    private static final byte[] LINE_END = System.lineSeparator().getBytes(StandardCharsets.UTF_8);

    /** The lines' bytes, gathered into large writes rather than written each on its own. */
    private final OutputStream out;
    private final PrintStream to;
    private final boolean detailed;
    /** Lines kept back while the driver's console output is captured; null when none are. */
    private List<String> held;
    private long flushed = System.nanoTime();

    /**
     * detailed: show writes and port calls, not only the driver calls and results. The
     * lines are buffered, a long job's hundreds of thousands of them, and reach out (UTF-8)
     * with the first line written a tenth of a second after the last time they did, and at
     * {@link #flush}.
     */
    public Transcript(PrintStream out, boolean detailed) {
        this.to = out;
        this.out = new BufferedOutputStream(out, BUFFER);
        this.detailed = detailed;
    }

    /** Hands the lines so far on to the output. */
    public void flush() {
        try {
            out.flush();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        to.flush();
    }

    public boolean detailed() {
        return detailed;
    }

    public void line(String text) {
        if (held != null) {
            held.add(text);
        } else {
            write(text);
            long now = System.nanoTime();
            if (now - flushed > FLUSH_NANOS) {
                flush();
                flushed = now;
            }
        }
    }

    /** A line shown in detail only: a write, a call of the port. */
    public void detail(String text) {
        if (detailed) line(text);
    }

    /** Keeps every line back until {@link #release}: standard output is being captured meanwhile. */
    public void hold() {
        if (held == null) held = new ArrayList<>();
    }

    public void release() {
        List<String> lines = held;
        held = null;
        if (lines != null) lines.forEach(this::write);
    }

    private void write(String line) {
        try {
            out.write(line.getBytes(StandardCharsets.UTF_8));
            out.write(LINE_END);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
