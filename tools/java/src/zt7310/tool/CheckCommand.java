package zt7310.tool;

import java.io.PrintStream;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * check: lists the sections of a configuration file and checks them, or shows one section
 * key by key with the bytes the library loads for it. Exit status 0 when clean, 1 with
 * warnings, 2 when the file or the section cannot be read.
 */
final class CheckCommand {
    static final int WARNINGS = 1;

    private final Workspace workspace;
    private final PrintStream out;

    CheckCommand(Workspace workspace, PrintStream out) {
        this.workspace = workspace;
        this.out = out;
    }

    int run(Arguments args) {
        if (args.positional.isEmpty() || args.positional.size() > 2) {
            throw ToolError.unusable("check takes a configuration file and, if you like, a section");
        }
        String file = args.positional.get(0);
        workspace.useConfiguration(file);
        List<ConfigFile.Header> headers = ConfigFile.headers();
        if (headers.isEmpty()) throw ToolError.unusable("configuration " + file + " holds no section");
        Warnings warnings = new Warnings();
        Set<Integer> headerLines = new HashSet<>();
        for (ConfigFile.Header header : headers) headerLines.add(header.line);
        if (args.positional.size() == 2) {
            String name = args.positional.get(1);
            ConfigFile.SectionLines lines = ConfigFile.section(Gbk.encode(name, "the section name"));
            if (lines == null) {
                throw ToolError.unusable("no section [" + name + "] in " + file + " (it has "
                        + String.join(", ", ConfigFile.names(headers)) + ")");
            }
            checkHeaders(headers, name, warnings);
            SectionCheck check = new SectionCheck(name, lines, warnings);
            check.run(headerLines);
            SectionTable.show(name, lines, check, Section.load(name), out);
        } else {
            int sections = ConfigFile.names(headers).size();
            out.println(file + ": " + sections + (sections == 1 ? " section" : " sections"));
            for (String name : ConfigFile.names(headers)) {
                ConfigFile.SectionLines lines = ConfigFile.section(Gbk.encode(name, "the section name"));
                out.println("  [" + name + "] on line " + lines.header.line + ": " + count(lines.entries.size()));
                checkHeaders(headers, name, warnings);
                new SectionCheck(name, lines, warnings).run(headerLines);
            }
        }
        warnings.show(file, out);
        return warnings.isEmpty() ? 0 : WARNINGS;
    }

    static String count(int entries) {
        return entries + (entries == 1 ? " entry" : " entries");
    }

    /** Sections of the same name after the first are never read; names should be GBK. */
    private static void checkHeaders(List<ConfigFile.Header> headers, String name, Warnings warnings) {
        Integer first = null;
        for (ConfigFile.Header header : headers) {
            if (!header.name().equals(name)) continue;
            if (first != null) {
                warnings.add(header.line, "[" + name + "] this section is hidden by the one on line " + first
                        + ": the driver reads only the first");
            } else {
                first = header.line;
                if (Gbk.firstInvalid(header.name) >= 0) {
                    warnings.add(header.line, "[" + name + "] the section name holds bytes that are not valid GBK");
                }
            }
        }
    }
}
