package zt7310.tool;

import java.io.PrintStream;
import java.nio.file.Path;
import java.util.List;
import java.util.Set;

/** print and run: requests through the driver into an output, shown write by write. */
final class PrintCommand {
    static final Set<String> OPTIONS = Set.of("config", "section", "device", "tcp", "capture", "status", "preview", "port-code");
    static final Set<String> FLAGS = Set.of("quiet");
    private static final int DEFAULT_PORT_CODE = 10;
    /** In quiet runs of at least this many requests, progress goes to standard error. */
    private static final int PROGRESS_FROM = 20;
    private static final int PROGRESS_STEPS = 10;

    private final Workspace workspace;
    private final PrintStream out;
    private final PrintStream err;

    PrintCommand(Workspace workspace, PrintStream out, PrintStream err) {
        this.workspace = workspace;
        this.out = out;
        this.err = err;
    }

    /** Returns the exit status: 0 when every request was done, 1 when any failed. */
    int run(List<Request> requests, Arguments args) {
        String configShown = args.value("config") == null ? Workspace.DEFAULT_CONFIG : args.value("config");
        workspace.useConfiguration(configShown);
        String sectionName = ConfigFile.chooseSection(args.value("section"), configShown);
        Section section = Section.load(sectionName);
        Output output = output(args);
        StatusScript status = StatusScript.parse(args.value("status"));
        byte portCode = portCode(args.value("port-code"));
        Path preview = args.value("preview") == null ? null : workspace.resolve(args.value("preview"));
        for (Request request : requests) {
            request.commandBytes();
            request.textBytes();
        }

        boolean quiet = args.flag("quiet");
        Transcript transcript = new Transcript(out, !quiet);
        PrinterReader reader = new PrinterReader(section);
        ToolPort port = new ToolPort(output, status, transcript, reader);
        DriverSession session = new DriverSession(port, transcript);
        transcript.line("configuration " + configShown + ", section [" + sectionName + "], output " + output.describe());
        int failed = 0;
        if (!session.start(portCode, sectionName)) {
            transcript.line("the port did not open: no request is run");
            failed = requests.size();
        } else {
            for (int i = 0; i < requests.size(); i++) {
                String heading = "[" + (i + 1) + "/" + requests.size() + "] " + requests.get(i).origin + ":";
                if (session.execute(requests.get(i), heading) != 0) failed++;
                if (quiet) progress(i + 1, requests.size());
            }
        }
        session.finish();
        int bytes = 0;
        for (byte[] write : port.received()) bytes += write.length;
        transcript.line(String.format("%d of %d requests done; %d bytes in %d writes to %s", requests.size() - failed,
                requests.size(), bytes, port.received().size(), output.describe()));
        if (preview != null) Preview.show(port.received(), reader, preview, args.value("preview"), out);
        return failed == 0 ? 0 : 1;
    }

    private void progress(int done, int total) {
        if (total < PROGRESS_FROM) return;
        int step = (total + PROGRESS_STEPS - 1) / PROGRESS_STEPS;
        if (done % step == 0 || done == total) err.println("progress: " + done + "/" + total + " requests");
    }

    private Output output(Arguments args) {
        String device = args.value("device");
        String tcp = args.value("tcp");
        String capture = args.value("capture");
        int chosen = (device == null ? 0 : 1) + (tcp == null ? 0 : 1) + (capture == null ? 0 : 1);
        if (chosen > 1) throw ToolError.unusable("choose one output: --device, --tcp or --capture");
        if (device != null) return FileOutput.device(workspace.resolve(device), device);
        if (tcp != null) return TcpOutput.parse(tcp);
        if (capture != null) return FileOutput.capture(workspace.resolve(capture), capture);
        return new VirtualPrinter();
    }

    private static byte portCode(String text) {
        if (text == null) return DEFAULT_PORT_CODE;
        try {
            int code = Integer.parseInt(text);
            if (code >= Byte.MIN_VALUE && code <= Byte.MAX_VALUE) return (byte) code;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw ToolError.unusable("bad port code " + text + " (-128 to 127)");
    }
}
