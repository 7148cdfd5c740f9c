package zt7310.tool.port;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310LineAddress;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.FileSystemException;
import java.nio.file.Path;
import zt7310.tool.common.Failure;
import zt7310.tool.common.HostPort;
import zt7310.tool.common.ToolError;

/**
 * A real printer line, driven by the line port that applications use (Zt7310LinePort, its
 * native side libZt7310Line): a serial line, a printer device (or a file that exists,
 * appended to), a printer's raw TCP port, or a queue of the spooler. The line confirms the
 * job when it closes, as it does for any application, and the tool reports what it says;
 * it also answers the status questions when told to (--status device). Should the tool be
 * stopped (Ctrl-C, SIGTERM) while the line is open, the job is cancelled: a queue's job at
 * the spooler, a connection with a reset.
 */
public final class LineOutput implements Output, StatusSource {
    public static final int DEFAULT_TCP_PORT = 9100;
    public static final int DEFAULT_TIMEOUT_SECONDS = Zt7310LinePort.DEFAULT_WRITE_TIMEOUT_MILLIS / 1000;
    public static final int MAX_TIMEOUT_SECONDS = Zt7310LinePort.MAX_WRITE_TIMEOUT_MILLIS / 1000;
    private static final byte PORT = 1;

    private final Zt7310LinePort line;
    private final String shown;
    private final String confirmed;
    private Thread cancelAtExit;

    private LineOutput(Zt7310LinePort line, String shown, String confirmed) {
        this.line = line;
        this.shown = shown;
        this.confirmed = confirmed;
    }

    /** A serial line; settings as for Zt7310LinePort.serial, what is wrong an IllegalArgumentException's message. */
    public static LineOutput serial(Path path, String shown, String settings) {
        Zt7310LinePort line = Zt7310LinePort.serial(path.toString(), settings);
        String described = line.toString();
        return new LineOutput(line, "serial line " + shown + described.substring(described.lastIndexOf(" (")),
                "the line sent every byte");
    }

    public static LineOutput device(Path path, String shown) {
        return new LineOutput(Zt7310LinePort.printer(path.toString()), "device " + shown, "the device took every byte");
    }

    /** A printer's address as written: HOST, HOST:PORT or [ADDRESS]:PORT; what is wrong is a message. */
    public static HostPort address(String text) {
        return HostPort.parse(text, DEFAULT_TCP_PORT, 1);
    }

    public static LineOutput tcp(HostPort address) {
        return new LineOutput(Zt7310LinePort.tcp(address.host(), address.port()), "printer port " + address,
                "the printer closed the connection after the job");
    }

    /** spooler: "" for the system's. */
    public static LineOutput queue(String name, String spooler) {
        return new LineOutput(Zt7310LinePort.queue(name, spooler),
                "print queue " + name + (spooler.isEmpty() ? "" : " at " + spooler), "the spooler completed the job");
    }

    /**
     * Keeps the line's journal in file (shown so in messages): the job's start is on the
     * disk before its first byte goes, its outcome before the tool reports it.
     */
    public LineOutput journal(Path file, String shown) {
        try {
            line.journal(file);
        } catch (IOException e) {
            // The journal's own refusals (held by another port) say what they mean, the file named.
            String why = e instanceof FileSystemException || e.getMessage() == null ? Failure.reason(e) : e.getMessage();
            throw ToolError.unusable("cannot keep the journal " + shown + ": " + why + "; nothing sent");
        }
        return this;
    }

    /**
     * The line an address names (serial:, printer:, tcp:, queue:); a relative device is
     * taken in the workspace as --device's is. What is wrong is an IllegalArgumentException's message.
     */
    public static LineOutput of(String address, java.util.function.Function<String, Path> workspace) {
        Zt7310LineAddress parsed = Zt7310LineAddress.parse(address);
        String device = parsed.device();
        String opened = address;
        if (device != null && !Path.of(device).isAbsolute() && !device.matches("(?i)(COM|LPT)[0-9]+")) {
            String resolved = workspace.apply(device).toString();
            opened = parsed.kind() == Zt7310LineAddress.Kind.SERIAL ? "serial:" + resolved + "?" + parsed.settings()
                    : "printer:" + resolved;
        }
        Zt7310LinePort line = Zt7310LinePort.of(opened);
        switch (parsed.kind()) {
            case SERIAL: return new LineOutput(line, line.toString(), "the line sent every byte");
            case PRINTER: return new LineOutput(line, line.toString(), "the device took every byte");
            case TCP: return new LineOutput(line, line.toString(), "the printer closed the connection after the job");
            default: return new LineOutput(line, line.toString(), "the spooler completed the job");
        }
    }

    /** How long any wait of the line may last. */
    public LineOutput timeout(int seconds) {
        line.writeTimeout(seconds * 1000);
        return this;
    }

    @Override public String describe() {
        return shown;
    }

    @Override public void open() throws IOException {
        if (line.open(PORT) < 0) {
            String why = line.lastFailure();
            line.close();
            throw new IOException(why.startsWith("a serial line") ? why + " (--line gives them)" : why);
        }
        cancelAtExit = new Thread(() -> {
            line.cancel();
            line.close();
        }, "cancel the printer line");
        Runtime.getRuntime().addShutdownHook(cancelAtExit);
    }

    @Override public void write(byte[] bytes) throws IOException {
        try {
            line.write(PORT, bytes, bytes.length);
        } catch (UncheckedIOException e) {
            // The line's message names it first; the tool names it its own way.
            String message = e.getCause().getMessage();
            String named = line + ": ";
            throw new IOException(message.startsWith(named) ? message.substring(named.length()) : message);
        }
    }

    @Override public String close() throws IOException {
        try {
            Runtime.getRuntime().removeShutdownHook(cancelAtExit);
        } catch (IllegalStateException e) {
            // The JVM is stopping: the hook cancels the line.
        }
        int answer = line.close(PORT);
        String why = line.lastFailure();
        line.close();
        if (answer < 0) throw new DeliveryUnconfirmed(why, Zt7310JobOutcome.Result.of(answer));
        return confirmed;
    }

    @Override public int answer(int query) {
        return line.getPTermsStatus(PORT, query);
    }

    @Override public String explain(int query, int answer) {
        return line.lastStatus();
    }
}
