package zt7310.tool.cli;

import java.io.PrintStream;
import picocli.CommandLine.Command;
import picocli.CommandLine.Option;
import picocli.CommandLine.Parameters;
import zt7310.tool.common.Workspace;
import zt7310.tool.job.JournalListing;

/** journal: the jobs a printer line's journal holds, for a person or a program. */
@Command(name = "journal", description = {"list the jobs of a journal that --journal kept, one a row: number, start,",
    "line, outcome, bytes sent and taken, spooler job, reason; a job without an end is unknown"})
final class JournalCommand implements ToolCommand {
    @Parameters(paramLabel = "FILE", description = "the journal")
    String file;

    @Option(names = "--unknown", description = "only the jobs whose outcome is unknown: the paper to check")
    boolean unknown;

    @Option(names = "--json", description = "each job as a JSON object on a line of its own")
    boolean json;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) {
        JournalListing listing = JournalListing.read(workspace.resolve(file), file, unknown);
        if (json) {
            listing.json(out);
        } else {
            listing.table(out);
        }
        return 0;
    }
}
