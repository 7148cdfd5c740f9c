package zt7310.tool.check;

import java.io.PrintStream;
import java.util.List;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;

/**
 * What check shows: the sections of a configuration file, checked, or one section key by
 * key with the bytes the library loads for it; then the warnings. Returns the exit status:
 * 0 when clean, 1 with warnings.
 */
public final class ConfigReport {
    public static final int WARNINGS = 1;

    private ConfigReport() {}

    /** Every section the search finds in the file, each checked. */
    public static int file(Workspace workspace, String file, PrintStream out) {
        byte[] bytes = workspace.useConfiguration(file);
        List<ConfigFile.Header> headers = ConfigFile.headers();
        ConfigCheck check = new ConfigCheck(bytes, headers, file);
        List<String> names = ConfigFile.names(headers);
        if (names.isEmpty()) throw ToolError.unusable("configuration " + file + " holds no section");
        out.println(file + ": " + names.size() + (names.size() == 1 ? " section" : " sections"));
        for (String name : names) {
            SectionCheck section = check.section(name);
            out.println("  [" + name + "] on line " + section.lines().header.line + ": " + count(section.lines().entries.size()));
        }
        return warnings(check.warnings, file, out);
    }

    /** The configuration's section key by key. */
    public static int section(Configuration configuration, PrintStream out) {
        SectionCheck check = configuration.check();
        SectionTable.show(configuration.name, check, configuration.loaded(), out);
        return warnings(check.warnings(), configuration.shown, out);
    }

    private static int warnings(Warnings warnings, String file, PrintStream out) {
        warnings.show(file, out);
        return warnings.isEmpty() ? 0 : WARNINGS;
    }

    static String count(int entries) {
        return entries + (entries == 1 ? " entry" : " entries");
    }
}
