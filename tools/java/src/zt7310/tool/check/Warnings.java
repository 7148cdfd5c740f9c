package zt7310.tool.check;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/** The checker's findings, shown by line as "file:line: warning: ...". */
public final class Warnings {
    private static final class Warning {
        final int line;
        final String message;

        Warning(int line, String message) {
            this.line = line;
            this.message = message;
        }
    }

    private final List<Warning> warnings = new ArrayList<>();

    void add(int line, String message) {
        warnings.add(new Warning(line, message));
    }

    public boolean isEmpty() {
        return warnings.isEmpty();
    }

    public int size() {
        return warnings.size();
    }

    /** The warnings in line order, each "file:line: warning: ...". */
    public List<String> lines(String file) {
        List<Warning> sorted = new ArrayList<>(warnings);
        sorted.sort(Comparator.comparingInt(w -> w.line));
        List<String> lines = new ArrayList<>();
        for (Warning warning : sorted) lines.add(file + ":" + warning.line + ": warning: " + warning.message);
        return lines;
    }

    /** "no warnings", "1 warning", "N warnings". */
    public String count() {
        return warnings.isEmpty() ? "no warnings" : warnings.size() + (warnings.size() == 1 ? " warning" : " warnings");
    }

    void show(String file, PrintStream out) {
        lines(file).forEach(out::println);
        out.println(count());
    }
}
