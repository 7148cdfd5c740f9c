package zt7310.tool.job;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import zt7310.tool.common.Gbk;
import zt7310.tool.common.ToolError;
import zt7310.tool.driver.CommandReading;
import zt7310.tool.driver.Results;
import zt7310.tool.port.ToolPort;
import zt7310.tool.port.Transcript;

/**
 * The driver, called as a desk application calls it: initialize, readCfg, deviceOpen,
 * execute for each request, deviceClose, release, all on this thread.
 */
final class DriverSession {
    /** readCfg's answers when the file cannot be opened, the section is not found, or it holds no key of the driver. */
    private static final int CANNOT_OPEN = -1;
    private static final int NO_SECTION = -2;
    private static final int NO_KNOWN_KEY = -4;

    /** Commands whose reading is kept: a job repeats a few commands many times. */
    private static final int READINGS_KEPT = 4096;

    /** What the tool needs of a command's reading: whether it pauses, and the warnings to show. */
    private record Reading(boolean pauses, List<String> warnings) {}

    private final Zt7310 driver = new Zt7310();
    private final ToolPort port;
    private final Transcript transcript;
    /** The readings of the commands run so far, by command; it starts afresh once it holds READINGS_KEPT. */
    private final Map<String, Reading> readings = new HashMap<>();

    DriverSession(ToolPort port, Transcript transcript) {
        this.port = port;
        this.transcript = transcript;
    }

    /** Binds the port, loads the section and opens the port; false when the port did not open. */
    boolean start(byte portCode, String section) {
        transcript.line("initialize(port, " + portCode + ") -> " + driver.initialize(port, portCode, 0));
        byte[] name = Gbk.encode(section, "the section name");
        int loaded = port.capturingConsole(() -> driver.readCfg(name), "the driver's console: ");
        transcript.line("readCfg(" + section + ") -> " + loaded);
        if (loaded == CANNOT_OPEN) throw ToolError.unusable("the driver cannot open its configuration file: nothing sent");
        if (loaded == NO_SECTION) throw ToolError.unusable("the driver found no section [" + section + "]: nothing sent");
        if (loaded == NO_KNOWN_KEY) {
            throw ToolError.unusable("the driver knows no key of section [" + section
                    + "] (is the file saved as GBK?): nothing sent");
        }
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
        transcript.line(heading + " " + (transcript.detailed() ? request.toString() : request.oneLine()));
        Reading reading = reading(request);
        reading.warnings().forEach(transcript::line);
        int closesBefore = port.closes();
        // The driver writes to the console only on the pause path: other requests need no capture,
        // which costs more than the driver's own work.
        int result = reading.pauses()
                ? port.capturingConsole(() -> driver.execute(command, text, 0, null, null),
                        "PAUSE: the text went to the console, not to the printer: ")
                : driver.execute(command, text, 0, null, null);
        // Only the pause path and RLTCOL's bad argument close the port; the command as read tells which.
        boolean paused = reading.pauses() && port.closes() > closesBefore;
        transcript.line("  -> " + result + " " + Results.meaning(result, paused, port.lastCloseAnswer()));
        return result;
    }

    /** The command's reading, made once for each command of the job (the same bytes read the same). */
    private Reading reading(Request request) {
        Reading known = readings.get(request.command);
        if (known != null) return known;
        CommandReading reading = CommandReading.of(request.commandBytes());
        List<String> warnings = new ArrayList<>();
        for (String warning : new String[] {reading.unknownTokens(), reading.silentKeywords(), reading.wrappedNumbers()}) {
            if (warning != null) warnings.add("  warning: " + warning);
        }
        if (readings.size() == READINGS_KEPT) readings.clear();
        Reading made = new Reading(reading.pauses(), warnings);
        readings.put(request.command, made);
        return made;
    }

    /** Closes and releases the driver, then the output; says how far delivery is confirmed. */
    String finish() {
        transcript.line("deviceClose()");
        transcript.line("  -> " + driver.deviceClose());
        transcript.line("release() -> " + driver.release());
        return port.finish();
    }
}
