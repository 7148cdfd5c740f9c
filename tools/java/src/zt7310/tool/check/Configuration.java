package zt7310.tool.check;

import java.io.PrintStream;
import java.nio.file.Path;
import java.util.List;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.Workspace;
import zt7310.tool.driver.Section;

/**
 * The configuration a command runs under: the file of --config (or the default), made the
 * one the library reads, and the section of --section (or the file's first), found in it
 * before anything is sent.
 */
public final class Configuration {
    /** Warnings shown in full before a job; check shows them all. */
    private static final int SHOWN = 3;

    /** As given on the command line. */
    public final String shown;
    public final Path file;
    public final String section;

    private Configuration(String shown, Path file, String section) {
        this.shown = shown;
        this.file = file;
        this.section = section;
    }

    public static Configuration choose(Arguments args, Workspace workspace) {
        String shown = args.value("config", Workspace.DEFAULT_CONFIG);
        Path file = workspace.useConfiguration(shown);
        return new Configuration(shown, file, ConfigFile.chooseSection(args.value("section"), shown));
    }

    /** The section's sequences, as the library's loader fills them. */
    public Section load() {
        return Section.load(section);
    }

    /** What check would say about the section, in short; nothing when it is clean; quiet: the count only. */
    public void summarize(boolean quiet, PrintStream out) {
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
