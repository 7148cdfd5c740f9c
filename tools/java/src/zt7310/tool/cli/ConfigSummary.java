package zt7310.tool.cli;

import java.io.PrintStream;
import java.nio.file.Path;
import java.util.List;
import zt7310.tool.check.ConfigCheck;

/** Before a job: what check would say about the section, in short. */
public final class ConfigSummary {
    /** Warnings shown in full; check shows them all. */
    private static final int SHOWN = 3;

    private ConfigSummary() {}

    /** Nothing when the section is clean; quiet: the count only. */
    public static void show(Path file, String shown, String section, boolean quiet, PrintStream out) {
        ConfigCheck check = new ConfigCheck(file, shown);
        check.section(section);
        if (check.warnings.isEmpty()) return;
        out.println("configuration " + shown + ", section [" + section + "]: " + check.warnings.count()
                + " (./zt7310 check " + shown + " " + section + " shows " + (check.warnings.size() == 1 ? "it" : "them all")
                + ")");
        if (quiet) return;
        List<String> lines = check.warnings.lines(shown);
        for (String line : lines.subList(0, Math.min(SHOWN, lines.size()))) out.println("  " + line);
        if (lines.size() > SHOWN) out.println("  ...");
    }
}
