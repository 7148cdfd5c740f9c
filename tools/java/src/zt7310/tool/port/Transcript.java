package zt7310.tool.port;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/**
 * What the tool shows of a run: the driver calls and their results, and, in detail, every
 * write and the port's answers.
 */
public final class Transcript {
    private final PrintStream out;
    private final boolean detailed;
    /** Lines kept back while the driver's console output is captured; null when none are. */
    private List<String> held;

    /** detailed: show writes and port calls, not only the driver calls and results. */
    public Transcript(PrintStream out, boolean detailed) {
        this.out = out;
        this.detailed = detailed;
    }

    public boolean detailed() {
        return detailed;
    }

    public void line(String text) {
        if (held != null) {
            held.add(text);
        } else {
            out.println(text);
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
        if (lines != null) lines.forEach(out::println);
    }
}
