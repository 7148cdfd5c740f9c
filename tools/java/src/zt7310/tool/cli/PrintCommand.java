package zt7310.tool.cli;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import picocli.CommandLine.Command;
import picocli.CommandLine.Mixin;
import picocli.CommandLine.Parameters;
import zt7310.tool.common.Workspace;
import zt7310.tool.job.Request;

/** print: requests from the command line through the driver. */
@Command(name = "print", description = {"run requests through the driver, each \"COMMAND | TEXT\" (the text is sent as GBK)",
    "e.g. ./zt7310 print 'BOLDFONT ABSCOL 5 | $12'"})
final class PrintCommand implements ToolCommand {
    @Mixin JobOptions job;

    @Parameters(arity = "1..*", paramLabel = "REQUEST", description = "\"COMMAND | TEXT\"")
    List<String> written;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) {
        List<Request> requests = new ArrayList<>();
        for (int i = 0; i < written.size(); i++) requests.add(Request.parse(written.get(i), "request " + (i + 1)));
        return job.run(requests, requests.size(), workspace, out, err);
    }
}
