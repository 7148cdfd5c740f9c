package zt7310.tool.port;

import java.io.BufferedOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import zt7310.tool.common.Hex;
import zt7310.tool.preview.Token;

/** What the tool shows of a run: the driver calls, every write annotated, the port's answers. */
public final class Transcript {
    /** Hex pairs of one line of a write; a longer piece goes on over further lines. */
    private static final int HEX_COLUMNS = 36;
    private static final String WRITE = "  write ";
    private static final int BUFFER = 1 << 16;
    /** A run's lines reach the output at least this often, so that a long run shows its progress. */
    private static final long FLUSH_NANOS = 100_000_000L;
    private static final String MORE = "        ";

    private final PrintStream out;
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
        this.out = new PrintStream(new BufferedOutputStream(out, BUFFER), false, StandardCharsets.UTF_8);
        this.detailed = detailed;
    }

    /** Hands the lines so far on to the output. */
    public void flush() {
        out.flush();
    }

    public void line(String text) {
        if (held != null) {
            held.add(text);
        } else {
            out.println(text);
            long now = System.nanoTime();
            if (now - flushed > FLUSH_NANOS) {
                out.flush();
                flushed = now;
            }
        }
    }

    /** Keeps every line back until {@link #release}: standard output is being captured meanwhile. */
    public void hold() {
        if (held == null) held = new ArrayList<>();
    }

    public void release() {
        List<String> lines = held;
        held = null;
        if (lines != null) lines.forEach(out::println);
    }

    /** A line about the port, shown with the writes. */
    public void port(String text) {
        if (detailed) line("  " + text);
    }

    public void write(byte[] bytes, List<Token> tokens) {
        if (!detailed) return;
        boolean first = true;
        for (Token token : tokens) {
            for (String line : Hex.annotated(bytes, token.start, token.listedEnd(), token.listedEnd() < token.end, HEX_COLUMNS,
                    token.meaning())) {
                line((first ? WRITE : MORE) + line);
                first = false;
            }
        }
    }
}
