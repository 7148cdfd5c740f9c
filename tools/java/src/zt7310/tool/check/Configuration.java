package zt7310.tool.check;

import java.io.PrintStream;
import java.util.List;
import zt7310.tool.common.Gbk;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.driver.Section;

/**
 * The configuration a command runs under, read once and handed on: the file (the default
 * one or another), made the one the library reads, the section chosen (the file's first
 * unless named), found in it before anything is sent, its lines and the sequences the
 * library's loader makes of them.
 */
public final class Configuration {
    /** Warnings shown in full before a job; check shows them all. */
    private static final int SHOWN = 3;

    /** The file as given on the command line. */
    public final String shown;
    /** The section's name. */
    public final String name;
    private final byte[] bytes;
    private final List<ConfigFile.Header> headers;
    private final ConfigFile.SectionLines lines;
    private final Section section;

    private Configuration(String shown, String name, byte[] bytes, List<ConfigFile.Header> headers,
            ConfigFile.SectionLines lines, Section section) {
        this.shown = shown;
        this.name = name;
        this.bytes = bytes;
        this.headers = headers;
        this.lines = lines;
        this.section = section;
    }

    /** The file shown, its section wanted (null: the first). */
    public static Configuration open(Workspace workspace, String shown, String wanted) {
        byte[] bytes = workspace.useConfiguration(shown);
        List<ConfigFile.Header> headers = ConfigFile.headers();
        List<String> names = ConfigFile.names(headers);
        if (names.isEmpty()) throw ToolError.unusable("configuration " + shown + " holds no section");
        String name = wanted == null ? names.get(0) : wanted;
        ConfigFile.SectionLines lines = ConfigFile.section(Gbk.encode(name, "the section name"));
        if (lines == null) {
            throw ToolError.unusable("no section [" + name + "] in " + shown + " (it has " + String.join(", ", names) + ")");
        }
        return new Configuration(shown, name, bytes, headers, lines, Section.load(name));
    }

    /**
     * The section's sequences to print with, as the library's loader fills them; a section
     * the loader refuses stops the command here, before anything is sent.
     */
    public Section section() {
        if (section.refusal() != null) throw ToolError.unusable(section.refusal());
        return section;
    }

    /** The section as loaded, refused or not: empty when refused. */
    public Section loaded() {
        return section;
    }

    /** What check says of the file and of the section, read already. */
    public SectionCheck check() {
        return new ConfigCheck(bytes, headers, shown).section(name, lines);
    }

    /** What check would say about the section, in short; nothing when it is clean; quiet: the count only. */
    public void summarize(boolean quiet, PrintStream out) {
        Warnings warnings = check().warnings();
        if (warnings.isEmpty()) return;
        out.println("configuration " + shown + ", section [" + name + "]: " + warnings.count() + " (./zt7310 check " + shown
                + " " + name + " shows " + (warnings.size() == 1 ? "it" : "them all") + ")");
        if (quiet) return;
        List<String> lines = warnings.lines(shown);
        for (String line : lines.subList(0, Math.min(SHOWN, lines.size()))) out.println("  " + line);
        if (lines.size() > SHOWN) out.println("  ...");
    }
}
