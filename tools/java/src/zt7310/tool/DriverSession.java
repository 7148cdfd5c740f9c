package zt7310.tool;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.util.Arrays;

/**
 * The driver, called as a desk application calls it: initialize, readCfg, deviceOpen,
 * execute for each request, deviceClose, release, all on this thread.
 */
final class DriverSession {
    private final Zt7310 driver = new Zt7310();
    private final ToolPort port;
    private final Transcript transcript;

    DriverSession(ToolPort port, Transcript transcript) {
        this.port = port;
        this.transcript = transcript;
    }

    /** Binds the port, loads the section and opens the port; false when the port did not open. */
    boolean start(byte portCode, String section) {
        transcript.line("initialize(port, " + portCode + ") -> " + driver.initialize(port, portCode, 0));
        transcript.line("readCfg(" + section + ") -> " + driver.readCfg(Gbk.encode(section, "the section name")));
        transcript.line("deviceOpen()");
        int opened = driver.deviceOpen();
        transcript.line("  -> " + opened);
        if (port.openFailure() != null) throw ToolError.unusable(port.openFailure());
        return opened >= 0;
    }

    /** Runs one request and returns its result. */
    int execute(Request request, String heading) {
        byte[] command = request.commandBytes();
        byte[] text = request.textBytes();
        transcript.line(heading + " " + request);
        boolean paused = Arrays.asList(request.command.split(" +")).contains("PAUSE");
        int closesBefore = port.closes();
        port.expectConsoleText(paused);
        int result;
        try {
            result = driver.execute(command, text, 0, null, null);
        } catch (PortFailure failure) {
            throw ToolError.unusable(failure.getMessage());
        }
        Integer closedWith = paused && port.closes() > closesBefore ? port.lastCloseAnswer() : null;
        if (closedWith != null) transcript.port("PAUSE: the text went to the console (as GBK bytes), not to the printer");
        transcript.line("  -> " + result + " " + Results.meaning(result, closedWith));
        return result;
    }

    void finish() {
        transcript.line("deviceClose()");
        transcript.line("  -> " + driver.deviceClose());
        transcript.line("release() -> " + driver.release());
        port.finish();
    }
}
