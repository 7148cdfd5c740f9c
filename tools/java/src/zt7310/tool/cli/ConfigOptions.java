package zt7310.tool.cli;

import java.io.PrintStream;
import java.nio.file.Files;
import picocli.CommandLine.Option;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Workspace;

/** --config and --section: the configuration a command runs under. */
final class ConfigOptions {
    @Option(names = "--config", paramLabel = "FILE",
            description = "the configuration (default " + Workspace.DEFAULT_CONFIG + "; without it, preview and serve read"
                    + " the standard command set alone)")
    String file;

    @Option(names = "--section", paramLabel = "NAME", description = "the section to load (default: the file's first)")
    String section;

    /** The configuration, read once, made the one the library reads, its section found in it. */
    Configuration open(Workspace workspace) {
        return Configuration.open(workspace, file == null ? Workspace.DEFAULT_CONFIG : file, section);
    }

    /**
     * For reading printer data: the configuration, or null (said in one line on out) when
     * neither option is given and the folder has no configuration: the standard command
     * set is then read alone.
     */
    Configuration openIfAny(Workspace workspace, PrintStream out) {
        if (file == null && section == null && !Files.exists(workspace.resolve(Workspace.DEFAULT_CONFIG))) {
            out.println("no " + Workspace.DEFAULT_CONFIG + " here: read with the standard command set alone"
                    + " (--config FILE adds a section's sequences)");
            return null;
        }
        return open(workspace);
    }
}
