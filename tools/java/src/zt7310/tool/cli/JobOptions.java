package zt7310.tool.cli;

import java.io.PrintStream;
import picocli.CommandLine.Mixin;
import picocli.CommandLine.Option;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.drawing.Preview;
import zt7310.tool.job.JobRun;
import zt7310.tool.job.Request;
import zt7310.tool.port.FileOutput;
import zt7310.tool.port.LineOutput;
import zt7310.tool.port.NoPrinter;
import zt7310.tool.port.Output;
import zt7310.tool.port.StatusScript;

/** The options of print and run, and the run of requests they make. */
final class JobOptions {
    private static final int DEFAULT_PORT_CODE = 10;
    private static final int MAX_TCP_WAIT_SECONDS = 3600;

    @Mixin ConfigOptions config;

    @Option(names = "--device", paramLabel = "PATH", description = {
        "print on a printer device (/dev/usb/lp0, /dev/lp0; a file that exists is appended to),",
        "or, with --line, on a serial line"})
    String device;

    @Option(names = "--line", paramLabel = "SETTINGS", description = {
        "--device is a serial line with these settings: SPEED,FRAME[,FLOW][,ready=LINE], such as",
        "9600,8N1,rtscts (flow none/rtscts/xonxoff/dtrdsr, ready dsr/cts/none)"})
    String line;

    @Option(names = "--tcp", paramLabel = "HOST[:PORT]",
            description = "print on a printer's raw TCP port (default port " + LineOutput.DEFAULT_TCP_PORT + ")")
    String tcp;

    @Option(names = "--tcp-wait", paramLabel = "SECONDS", description = {
        "with --tcp, the same as --write-timeout: how long the printer may take to close the",
        "connection after the job; until it does, the job is not confirmed"})
    @Bounds(min = 1, max = MAX_TCP_WAIT_SECONDS)
    Integer tcpWait;

    @Option(names = "--queue", paramLabel = "NAME",
            description = "print through a queue of the spooler (CUPS), each run one raw job")
    String queue;

    @Option(names = "--spooler", paramLabel = "HOST:PORT", description = "the spooler of --queue (default: this computer's)")
    String spooler;

    @Option(names = "--printer", paramLabel = "ADDRESS", description = {
        "print on the line this address names, such as serial:/dev/ttyUSB0?9600,8N1, printer:/dev/usb/lp0,",
        "tcp:HOST[:PORT], queue:NAME, serial:usb=VVVV:PPPP?9600,8N1 (./zt7310 lines lists them)"})
    String printer;

    @Option(names = "--write-timeout", paramLabel = "SECONDS", description = {
        "how long any wait of --device, --tcp, --queue or --printer may last: the open, a write the line does",
        "not take, the end of the job (default " + LineOutput.DEFAULT_TIMEOUT_SECONDS + ")"})
    @Bounds(min = 1, max = LineOutput.MAX_TIMEOUT_SECONDS)
    Integer writeTimeout;

    @Option(names = "--journal", paramLabel = "FILE", description = {
        "keep the printer line's journal of jobs in FILE (JSON Lines, appended to):",
        "each start is on the disk before the first byte goes, each outcome before",
        "the tool reports it; ./zt7310 journal FILE lists it"})
    String journal;

    @Option(names = "--capture", paramLabel = "FILE",
            description = "write exactly the bytes sent to FILE (without an output: no printer, the bytes are only shown)")
    String capture;

    @Option(names = "--status", paramLabel = "SCRIPT", description = {
        "how the port answers: 'paper after N', 'not ready', 'open fails [N]', 'close fails [N]',",
        "separated by ';'; or 'device': the printer line answers the status questions"})
    String status;

    @Mixin PreviewOptions preview;

    @Option(names = "--port-code", paramLabel = "N", description = "the code passed to initialize (default " + DEFAULT_PORT_CODE
            + ": port 1)")
    @Bounds(min = Byte.MIN_VALUE, max = Byte.MAX_VALUE)
    int portCode = DEFAULT_PORT_CODE;

    @Option(names = "--quiet", description = "show the results only, each request on one line, not every write nor the"
            + " configuration's warnings")
    boolean quiet;

    /** Runs the requests, count of them, each already read; returns the exit status. */
    int run(Iterable<Request> requests, int count, Workspace workspace, PrintStream out, PrintStream err) {
        Output output = output(workspace);
        StatusScript script = StatusScript.parse(status);
        if (script.fromDevice() && !(output instanceof LineOutput)) {
            throw ToolError.usage("--status device needs a printer line: --device, --tcp, --queue or --printer");
        }
        Preview drawing = preview.given() ? preview.preview(workspace) : null;
        Configuration configuration = config.open(workspace);
        if (journal != null) ((LineOutput) output).journal(workspace.resolve(journal), journal);
        return new JobRun(configuration, output, script, (byte) portCode, drawing, preview.charset.charset(), quiet, out, err)
                .run(requests, count);
    }

    private Output output(Workspace workspace) {
        int chosen = (device == null ? 0 : 1) + (tcp == null ? 0 : 1) + (queue == null ? 0 : 1) + (capture == null ? 0 : 1)
                + (printer == null ? 0 : 1);
        if (chosen > 1) throw ToolError.unusable("choose one output: --device, --tcp, --queue, --printer or --capture");
        if (tcp == null && tcpWait != null) throw ToolError.usage("--tcp-wait goes with --tcp");
        if (tcpWait != null && writeTimeout != null) throw ToolError.usage("--tcp-wait is --write-timeout for --tcp: give one");
        if (device == null && line != null) throw ToolError.usage("--line goes with --device");
        if (queue == null && spooler != null) throw ToolError.usage("--spooler goes with --queue");
        if (journal != null && device == null && tcp == null && queue == null) {
            throw ToolError.usage("--journal goes with --device, --tcp or --queue");
        }
        if (capture != null) return FileOutput.capture(workspace.resolve(capture), capture);
        LineOutput printerLine = lineOutput(workspace);
        if (printerLine != null) {
            int seconds = writeTimeout != null ? writeTimeout : tcpWait != null ? tcpWait : LineOutput.DEFAULT_TIMEOUT_SECONDS;
            return printerLine.timeout(seconds);
        }
        if (writeTimeout != null) throw ToolError.usage("--write-timeout goes with --device, --tcp, --queue or --printer");
        return new NoPrinter();
    }

    /** The printer line chosen, or null. */
    private LineOutput lineOutput(Workspace workspace) {
        if (device != null && line != null) {
            try {
                return LineOutput.serial(workspace.resolve(device), device, line);
            } catch (IllegalArgumentException e) {
                throw ToolError.usage("--line: " + e.getMessage());
            }
        }
        if (device != null) return LineOutput.device(workspace.resolve(device), device);
        if (tcp != null) {
            try {
                return LineOutput.tcp(LineOutput.address(tcp));
            } catch (IllegalArgumentException e) {
                throw ToolError.unusable("--tcp: " + e.getMessage());
            }
        }
        if (printer != null) {
            try {
                return LineOutput.of(printer, workspace::resolve);
            } catch (IllegalArgumentException e) {
                throw ToolError.unusable("--printer: " + e.getMessage());
            }
        }
        if (queue != null) {
            try {
                return LineOutput.queue(queue, spooler == null ? "" : spooler);
            } catch (IllegalArgumentException e) {
                throw ToolError.usage("--queue: " + e.getMessage());
            }
        }
        return null;
    }
}
