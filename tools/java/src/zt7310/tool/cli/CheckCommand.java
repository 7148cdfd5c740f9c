package zt7310.tool.cli;

import java.io.PrintStream;
import picocli.CommandLine.Command;
import picocli.CommandLine.Parameters;
import zt7310.tool.check.Configuration;
import zt7310.tool.check.ConfigReport;
import zt7310.tool.common.Workspace;

/** check: a configuration file as the driver reads it. */
@Command(name = "check", description = "check a configuration file, or show one section key by key")
final class CheckCommand implements ToolCommand {
    @Parameters(index = "0", paramLabel = "FILE", description = "the configuration file")
    String file;

    @Parameters(index = "1", arity = "0..1", paramLabel = "SECTION", description = "the section to show")
    String section;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) {
        if (section == null) return ConfigReport.file(workspace, file, out);
        return ConfigReport.section(Configuration.open(workspace, file, section), out);
    }
}
