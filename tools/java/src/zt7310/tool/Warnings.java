package zt7310.tool;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/** The checker's findings, shown by line as "file:line: warning: ...". */
final class Warnings {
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

    boolean isEmpty() {
        return warnings.isEmpty();
    }

    void show(String file, PrintStream out) {
        warnings.sort(Comparator.comparingInt(w -> w.line));
        for (Warning warning : warnings) out.println(file + ":" + warning.line + ": warning: " + warning.message);
        out.println(warnings.isEmpty() ? "no warnings" : warnings.size() + (warnings.size() == 1 ? " warning" : " warnings"));
    }
}
