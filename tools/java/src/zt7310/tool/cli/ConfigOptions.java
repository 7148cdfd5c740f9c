package zt7310.tool.cli;

import picocli.CommandLine.Option;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Workspace;

/** --config and --section: the configuration a command runs under. */
final class ConfigOptions {
    @Option(names = "--config", paramLabel = "FILE",
            description = "the configuration (default " + Workspace.DEFAULT_CONFIG + ")")
    String file = Workspace.DEFAULT_CONFIG;

    @Option(names = "--section", paramLabel = "NAME", description = "the section to load (default: the file's first)")
    String section;

    /** The configuration, read once, made the one the library reads, its section found in it. */
    Configuration open(Workspace workspace) {
        return Configuration.open(workspace, file, section);
    }
}
