package zt7310.tool.check;

import java.io.PrintStream;
import java.util.List;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.driver.Section;

/**
 * check: lists the sections of a configuration file and checks them, or shows one section
 * key by key with the bytes the library loads for it. Exit status 0 when clean, 1 with
 * warnings, 2 when the file or the section cannot be read.
 */
public final class CheckCommand {
    public static final int WARNINGS = 1;

    private final Workspace workspace;
    private final PrintStream out;

    public CheckCommand(Workspace workspace, PrintStream out) {
        this.workspace = workspace;
        this.out = out;
    }

    public int run(Arguments args) {
        if (args.positional.isEmpty() || args.positional.size() > 2) {
            throw ToolError.usage("check takes a configuration file and, if you like, a section");
        }
        String file = args.positional.get(0);
        ConfigCheck check = new ConfigCheck(workspace.useConfiguration(file), file);
        List<ConfigFile.Header> headers = check.headers();
        if (headers.isEmpty()) throw ToolError.unusable("configuration " + file + " holds no section");
        if (args.positional.size() == 2) {
            String name = args.positional.get(1);
            SectionCheck section = check.section(name);
            if (section == null) {
                throw ToolError.unusable("no section [" + name + "] in " + file + " (it has "
                        + String.join(", ", ConfigFile.names(headers)) + ")");
            }
            SectionTable.show(name, section, Section.load(name), out);
        } else {
            int sections = ConfigFile.names(headers).size();
            out.println(file + ": " + sections + (sections == 1 ? " section" : " sections"));
            for (String name : ConfigFile.names(headers)) {
                SectionCheck section = check.section(name);
                out.println("  [" + name + "] on line " + section.lines().header.line + ": "
                        + count(section.lines().entries.size()));
            }
        }
        check.warnings.show(file, out);
        return check.warnings.isEmpty() ? 0 : WARNINGS;
    }

    public static String count(int entries) {
        return entries + (entries == 1 ? " entry" : " entries");
    }
}
