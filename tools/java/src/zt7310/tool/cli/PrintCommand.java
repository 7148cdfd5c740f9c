package zt7310.tool.cli;

import java.io.PrintStream;
import java.util.Set;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.driver.Section;
import zt7310.tool.port.FileOutput;
import zt7310.tool.port.Output;
import zt7310.tool.port.PortFailure;
import zt7310.tool.port.StatusScript;
import zt7310.tool.port.TcpOutput;
import zt7310.tool.port.ToolPort;
import zt7310.tool.port.Transcript;
import zt7310.tool.port.VirtualPrinter;
import zt7310.tool.preview.Preview;
import zt7310.tool.preview.PrinterOptions;
import zt7310.tool.preview.PrinterReader;
import zt7310.tool.preview.Token;
import zt7310.tool.preview.Unexplained;

/** print and run: requests through the driver into an output, shown write by write. */
public final class PrintCommand {
    public static final Set<String> OPTIONS = Set.of("config", "section", "device", "tcp", "tcp-wait", "capture", "status", "preview",
            "form-length", "grid", "port-code", "charset", "pins");
    public static final Set<String> FLAGS = Set.of("quiet");
    private static final int DEFAULT_PORT_CODE = 10;
    /** In quiet runs of at least this many requests, progress goes to standard error. */
    private static final int PROGRESS_FROM = 20;
    private static final int PROGRESS_STEPS = 10;

    private final Workspace workspace;
    private final PrintStream out;
    private final PrintStream err;

    public PrintCommand(Workspace workspace, PrintStream out, PrintStream err) {
        this.workspace = workspace;
        this.out = out;
        this.err = err;
    }

    /**
     * Runs the requests, count of them, each already checked; returns the exit status: 0
     * when every request was done, 1 when any failed.
     */
    public int run(Iterable<Request> requests, int count, Arguments args) {
        Output output = output(args);
        StatusScript status = StatusScript.parse(args.value("status"));
        byte portCode = (byte) args.number("port-code", DEFAULT_PORT_CODE, Byte.MIN_VALUE, Byte.MAX_VALUE);
        Preview preview = Preview.fromArguments(args, "preview", false, workspace);
        Configuration configuration = Configuration.choose(args, workspace);
        // The warnings first: they tell why the driver may refuse the section.
        configuration.summarize(args.flag("quiet"), out);
        Section section = configuration.load();
        if (preview != null) preview.open();

        Transcript transcript = new Transcript(out, !args.flag("quiet"));
        try {
            return run(requests, count, args, output, status, portCode, preview, configuration, section, transcript);
        } finally {
            transcript.flush();
        }
    }

    private int run(Iterable<Request> requests, int count, Arguments args, Output output, StatusScript status, byte portCode,
            Preview preview, Configuration configuration, Section section, Transcript transcript) {
        String sectionName = configuration.section;
        boolean quiet = args.flag("quiet");
        PrinterReader reader = new PrinterReader(section, PrinterOptions.fromArguments(args).charset);
        Unexplained unexplained = new Unexplained();
        long[] at = {0};
        String[] origin = {null};
        ToolPort port = new ToolPort(output, status, transcript, reader, (bytes, tokens) -> {
            for (Token token : tokens) {
                unexplained.piece(bytes, token, at[0] + token.start, origin[0]);
                if (preview != null) preview.print(token);
            }
            at[0] += bytes.length;
        });
        DriverSession session = new DriverSession(port, transcript, quiet);
        transcript.line("configuration " + configuration.shown + ", section [" + sectionName + "], output " + output.describe());
        int done = 0;
        String undelivered = null;
        try {
            if (!session.start(portCode, sectionName)) {
                transcript.line("the port did not open: no request is run");
            } else {
                int i = 0;
                for (Request request : requests) {
                    i++;
                    String heading = "[" + i + "/" + count + "] " + request.origin + ":";
                    origin[0] = request.origin;
                    if (session.execute(request, heading) == 0) done++;
                    port.deliverPrinted();
                    if (quiet) progress(i, count, transcript);
                }
            }
        } catch (PortFailure failure) {
            // The output failed in a write: the driver stopped the request, and the run stops.
            undelivered = failure.getMessage();
            transcript.line("  the output failed: no further request is run");
        }
        port.deliverPrinted();
        String delivery;
        try {
            delivery = session.finish();
        } catch (PortFailure failure) {
            delivery = null;
            if (undelivered == null) undelivered = failure.getMessage();
        }
        transcript.line(String.format("%d of %d requests done; %d bytes in %d writes to %s%s", done, count,
                port.bytesReceived(), port.writes(), output.describe(), delivery == null ? "" : "; " + delivery));
        if (undelivered != null) transcript.line(undelivered);
        if (unexplained.summary() != null) transcript.line(unexplained.summary());
        transcript.flush();
        if (preview != null) preview.finish(out);
        if (undelivered != null) err.println("zt7310: " + undelivered);
        return done == count && undelivered == null ? 0 : 1;
    }

    private void progress(int done, int total, Transcript transcript) {
        if (total < PROGRESS_FROM) return;
        int step = (total + PROGRESS_STEPS - 1) / PROGRESS_STEPS;
        if (done % step == 0 || done == total) {
            transcript.flush();
            err.println("progress: " + done + "/" + total + " requests");
        }
    }

    private Output output(Arguments args) {
        String device = args.value("device");
        String tcp = args.value("tcp");
        String capture = args.value("capture");
        int chosen = (device == null ? 0 : 1) + (tcp == null ? 0 : 1) + (capture == null ? 0 : 1);
        if (chosen > 1) throw ToolError.unusable("choose one output: --device, --tcp or --capture");
        if (tcp == null && args.value("tcp-wait") != null) throw ToolError.usage("--tcp-wait goes with --tcp");
        if (device != null) return FileOutput.device(workspace.resolve(device), device);
        if (tcp != null) {
            int wait = (int) args.number("tcp-wait", TcpOutput.DEFAULT_CLOSE_WAIT_SECONDS, 1, TcpOutput.MAX_CLOSE_WAIT_SECONDS);
            return TcpOutput.parse(tcp, wait);
        }
        if (capture != null) return FileOutput.capture(workspace.resolve(capture), capture);
        return new VirtualPrinter();
    }
}
