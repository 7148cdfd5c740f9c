package zt7310.tool.cli;

import java.io.PrintStream;
import picocli.CommandLine.Command;
import picocli.CommandLine.Mixin;
import picocli.CommandLine.Parameters;
import zt7310.tool.common.Workspace;
import zt7310.tool.job.JobFile;

/** run: the requests of a job file through the driver. */
@Command(name = "run", description = "run a job file: one request per line, '#' for comments")
final class RunCommand implements ToolCommand {
    @Mixin JobOptions job;

    @Parameters(paramLabel = "JOBFILE", description = "UTF-8 text, a request \"COMMAND | TEXT\" per line")
    String file;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) {
        JobFile requests = JobFile.open(workspace.resolve(file), file);
        return job.run(requests, requests.size(), workspace, out, err);
    }
}
