package zt7310.tool.serve;

import java.io.IOException;
import java.io.PrintStream;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.preview.CjkFont;
import zt7310.tool.preview.PrinterOptions;
import zt7310.tool.preview.PrinterReader;
import zt7310.tool.preview.SheetPrinter;

/**
 * serve: a virtual printer on the network. It listens as a raw TCP printer, takes each
 * connection as a job, draws the job's sheets as the preview does under the section given,
 * and shows the jobs on a web page that follows them as they come. It runs until stopped
 * (Ctrl-C), then deletes the jobs it kept.
 */
public final class ServeCommand {
    public static final Set<String> OPTIONS =
            Set.of("listen", "http", "config", "section", "form-length", "keep", "job-bytes", "idle", "charset");
    static final String DEFAULT_LISTEN = "127.0.0.1:9100";
    static final String DEFAULT_HTTP = "127.0.0.1:9180";
    private static final int DEFAULT_KEEP = 20;
    private static final long DEFAULT_JOB_BYTES = 16L << 20;
    private static final int DEFAULT_IDLE_SECONDS = 30;
    private static final int BACKLOG = 50;

    private final Workspace workspace;
    private final PrintStream out;

    public ServeCommand(Workspace workspace, PrintStream out) {
        this.workspace = workspace;
        this.out = out;
    }

    public int run(Arguments args) throws InterruptedException {
        if (!args.positional.isEmpty()) throw ToolError.usage("serve takes options only, not " + args.positional.get(0));
        InetSocketAddress listen = Address.parse(args.value("listen", DEFAULT_LISTEN), "listen");
        InetSocketAddress http = Address.parse(args.value("http", DEFAULT_HTTP), "http");
        int formLines = (int) args.number("form-length", SheetPrinter.DEFAULT_FORM_LINES, 1, SheetPrinter.MAX_FORM_LINES);
        int keep = (int) args.number("keep", DEFAULT_KEEP, 1, 10_000);
        long jobBytes = args.number("job-bytes", DEFAULT_JOB_BYTES, 1, 1L << 40);
        int idle = (int) args.number("idle", DEFAULT_IDLE_SECONDS, 1, 86_400);

        Configuration configuration = Configuration.choose(args, workspace);
        PrinterReader reader = new PrinterReader(configuration.load(), PrinterOptions.fromArguments(args).charset);
        configuration.summarize(false, out);
        // The font is looked for now, not when the first job comes.
        CjkFont.file();

        ServerSocket printerPort = listen(listen);
        Path root;
        JobList jobs;
        WebPage page;
        try {
            root = temporaryFolder();
            jobs = new JobList(root, keep, reader, formLines);
            try {
                page = new WebPage(http, jobs);
            } catch (IOException e) {
                JobList.delete(root);
                throw ToolError.unusable("cannot serve the page on " + Address.show(http) + ": " + Failure.reason(e));
            }
        } catch (ToolError e) {
            close(printerPort);
            throw e;
        }
        JobListener listener = new JobListener(printerPort, jobs, jobBytes, idle, out);

        out.println("virtual printer, section [" + configuration.section + "] of " + configuration.shown + ", forms of "
                + formLines + " lines");
        out.println("printer: raw jobs on " + Address.show((InetSocketAddress) printerPort.getLocalSocketAddress()));
        out.println("page: http://" + Address.show(page.address()) + "/");
        out.println("jobs kept: the last " + keep + ", in " + root);
        for (InetSocketAddress address : new InetSocketAddress[] {listen, http}) {
            if (!address.getAddress().isLoopbackAddress()) {
                out.println("note: " + Address.show(address) + " can be reached from other machines");
            }
        }
        out.println("Ctrl-C stops it");

        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            try {
                listener.stop();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            page.stop();
            JobList.delete(root);
            out.println("stopped after " + jobs.taken() + (jobs.taken() == 1 ? " job" : " jobs"));
        }, "zt7310 stop"));
        listener.start();
        page.start();
        // Runs until the process is stopped: the hook above then ends it.
        new CountDownLatch(1).await();
        return 0;
    }

    private static Path temporaryFolder() {
        try {
            return Files.createTempDirectory("zt7310-serve-");
        } catch (IOException e) {
            throw ToolError.unusable("cannot make a folder for the jobs: " + Failure.reason(e));
        }
    }

    private static ServerSocket listen(InetSocketAddress address) {
        ServerSocket socket = null;
        try {
            socket = new ServerSocket();
            socket.setReuseAddress(true);
            socket.bind(address, BACKLOG);
            return socket;
        } catch (IOException e) {
            if (socket != null) close(socket);
            throw ToolError.unusable("cannot listen on " + Address.show(address) + ": " + Failure.reason(e));
        }
    }

    private static void close(ServerSocket socket) {
        try {
            socket.close();
        } catch (IOException e) {
            // Closing is all that is wanted.
        }
    }
}
