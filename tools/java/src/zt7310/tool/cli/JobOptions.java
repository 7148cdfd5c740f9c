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
import zt7310.tool.port.NoPrinter;
import zt7310.tool.port.Output;
import zt7310.tool.port.StatusScript;
import zt7310.tool.port.TcpOutput;

/** The options of print and run, and the run of requests they make. */
final class JobOptions {
    private static final int DEFAULT_PORT_CODE = 10;

    @Mixin ConfigOptions config;

    @Option(names = "--device", paramLabel = "PATH",
            description = "write the bytes raw to a device file (serial line, USB printer)")
    String device;

    @Option(names = "--tcp", paramLabel = "HOST[:PORT]",
            description = "send the bytes to a printer's raw TCP port (default port " + TcpOutput.DEFAULT_PORT + ")")
    String tcp;

    @Option(names = "--tcp-wait", paramLabel = "SECONDS", description = {
        "how long the printer may take to close the connection after the job (default "
                + TcpOutput.DEFAULT_CLOSE_WAIT_SECONDS + "); until it does, delivery is not confirmed"})
    @Bounds(min = 1, max = TcpOutput.MAX_CLOSE_WAIT_SECONDS)
    Integer tcpWait;

    @Option(names = "--capture", paramLabel = "FILE",
            description = "write exactly the bytes sent to FILE (without these three: no printer, the bytes are only shown)")
    String capture;

    @Option(names = "--status", paramLabel = "SCRIPT", description = {
        "how the port answers: 'paper after N', 'not ready', 'open fails [N]', 'close fails [N]',",
        "separated by ';'"})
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
        Preview drawing = preview.given() ? preview.preview(workspace) : null;
        Configuration configuration = config.open(workspace);
        return new JobRun(configuration, output, script, (byte) portCode, drawing, preview.charset.charset(), quiet, out, err)
                .run(requests, count);
    }

    private Output output(Workspace workspace) {
        int chosen = (device == null ? 0 : 1) + (tcp == null ? 0 : 1) + (capture == null ? 0 : 1);
        if (chosen > 1) throw ToolError.unusable("choose one output: --device, --tcp or --capture");
        if (tcp == null && tcpWait != null) throw ToolError.usage("--tcp-wait goes with --tcp");
        if (device != null) return FileOutput.device(workspace.resolve(device), device);
        if (tcp != null) {
            try {
                return new TcpOutput(TcpOutput.address(tcp),
                        tcpWait == null ? TcpOutput.DEFAULT_CLOSE_WAIT_SECONDS : tcpWait);
            } catch (IllegalArgumentException e) {
                throw ToolError.unusable("--tcp: " + e.getMessage());
            }
        }
        if (capture != null) return FileOutput.capture(workspace.resolve(capture), capture);
        return new NoPrinter();
    }
}
