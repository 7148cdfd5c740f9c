package zt7310.tool.cli;

import java.io.PrintStream;
import java.net.InetSocketAddress;
import java.util.ArrayList;
import java.util.List;
import picocli.CommandLine.Command;
import picocli.CommandLine.Mixin;
import picocli.CommandLine.Option;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.HostPort;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.serve.HostCheck;
import zt7310.tool.serve.VirtualPrinter;

/** serve: the virtual network printer. */
@Command(name = "serve", description = {"a virtual network printer: takes raw TCP jobs and shows their sheets on a web page,",
    "as they come (Ctrl-C or SIGTERM stops it)"})
final class ServeCommand implements ToolCommand {
    @Option(names = "--listen", paramLabel = "HOST:PORT",
            description = "where jobs are taken (default ${DEFAULT-VALUE}; port 0: any free one)")
    String listen = "127.0.0.1:9100";

    @Option(names = "--http", paramLabel = "HOST:PORT", description = "where the page is (default ${DEFAULT-VALUE})")
    String http = "127.0.0.1:9180";

    @Option(names = "--http-name", paramLabel = "NAMES", split = ",",
            description = "host names the page answers to besides its address and localhost (separated by commas);"
                    + " requests to other names are refused")
    List<String> httpNames = new ArrayList<>();

    @Option(names = "--data", paramLabel = "DIR",
            description = "keep the jobs in DIR, where the next start finds them (default: a temporary folder,"
                    + " deleted when serve stops)")
    String data;

    @Option(names = "--http-token", paramLabel = "FILE",
            description = "the page's access token, read from FILE (readable by its owner only; default: one made at"
                    + " the first start and kept with the jobs)")
    String httpToken;

    @Mixin ConfigOptions config;
    @Mixin FormOption form;
    @Mixin CharsetOption charset;

    @Option(names = "--keep", paramLabel = "JOBS",
            description = "how many of the last jobs are kept (default ${DEFAULT-VALUE})")
    @Bounds(min = 1, max = 10_000)
    int keep = 20;

    @Option(names = "--keep-bytes", paramLabel = "BYTES",
            description = "the most the kept jobs may hold on disk; the oldest go first (default: no bound but --keep)")
    @Bounds(min = 1)
    long keepBytes = Long.MAX_VALUE;

    @Option(names = "--job-bytes", paramLabel = "BYTES",
            description = "the most a job may hold; a longer one is cut (default ${DEFAULT-VALUE})")
    @Bounds(min = 1, max = 1L << 40)
    long jobBytes = 16L << 20;

    @Option(names = "--idle", paramLabel = "SECONDS",
            description = "a job is cut when its client sends nothing for this long without closing its side"
                    + " (default ${DEFAULT-VALUE})")
    @Bounds(min = 1, max = 86_400)
    int idle = 30;

    @Option(names = "--job-seconds", paramLabel = "SECONDS",
            description = "the most time one job may take; a longer one is cut (default ${DEFAULT-VALUE})")
    @Bounds(min = 1, max = 86_400)
    int jobSeconds = 300;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) throws InterruptedException {
        InetSocketAddress listenOn = address(listen, "--listen");
        InetSocketAddress httpOn = address(http, "--http");
        List<String> names = HostCheck.names(httpNames);
        Configuration configuration = config.openIfAny(workspace, out);
        if (configuration != null) configuration.summarize(false, out);
        VirtualPrinter.Limits limits = new VirtualPrinter.Limits(form.lines(), keep, keepBytes, jobBytes, idle, jobSeconds);
        VirtualPrinter.Place place = new VirtualPrinter.Place(data == null ? null : workspace.resolve(data), data, names,
                httpToken == null ? null : workspace.resolve(httpToken), httpToken);
        VirtualPrinter.serve(listenOn, httpOn, place, configuration, limits, charset.charset(), out);
        return 0;
    }

    private static InetSocketAddress address(String text, String option) {
        HostPort address;
        try {
            address = HostPort.parse(text, HostPort.NO_DEFAULT, 0);
        } catch (IllegalArgumentException e) {
            throw ToolError.usage(option + ": " + e.getMessage());
        }
        InetSocketAddress resolved = address.resolve();
        if (resolved.isUnresolved()) throw ToolError.unusable(option + ": unknown host " + address.host());
        return resolved;
    }
}
