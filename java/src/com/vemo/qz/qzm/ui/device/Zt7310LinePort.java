package com.vemo.qz.qzm.ui.device;

import java.io.Closeable;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.TimeUnit;

/**
 * A port that drives a real printer line: a serial line, a printer-class device (a USB or
 * parallel printer), a printer's raw TCP port or a print queue. Pass it to
 * {@link Zt7310#initialize}, and {@link #close()} it when the application is done with the
 * printer. The line itself is driven by the native library {@code Zt7310Line}
 * ({@code libZt7310Line.so}, {@code Zt7310Line.dll} on Windows), loaded with {@code System.loadLibrary("Zt7310Line")} when this
 * class is first used, so its folder must be on {@code java.library.path}; the driver
 * library never opens a device itself. The library must be of the jar's release: one of
 * another release, or none found, fails the class's first use with an
 * {@link UnsatisfiedLinkError} that names both releases and the file loaded, or the folders
 * searched.
 *
 * <p><b>Jobs.</b> The driver's {@code deviceOpen} calls {@link #open(byte)}, which opens
 * the line for a new job; {@code deviceClose} (and a {@code PAUSE} request) calls
 * {@link #close(byte)}, which ends the job and confirms it as far as the line can (below).
 * Writes between them go to the line at once. A write outside a job, or after a write of
 * the job failed, throws: bytes never go out with a hole before them. Every open starts a
 * new job: a job still open from before (after {@link Zt7310#release()}, a failed
 * request, a cancel) is first ended without confirmation, its outcome kept in
 * {@link #lastOutcome()} and the journal, and never continued. Closing a line with no job
 * open answers the outcome of the job that the last {@code open} started or tried to
 * start, as often as it is asked until the next {@code open}: a failed open, or a port
 * never opened, answers -1; a job ended meanwhile ({@link #close()}, a cancel) its own.
 * So after {@link Zt7310#release()}, when the driver's {@code deviceClose} reaches no port
 * ({@link Zt7310#NO_PORT}), the port's own {@code close((byte) 0)} ends the job and answers
 * its outcome.
 *
 * <p><b>Outcomes.</b> Every job ends one of three ways ({@link Zt7310JobOutcome}), and
 * {@code close} (so {@code deviceClose}) answers which: 0, delivered (confirmed, below);
 * -1, not printed: nothing of the job can still reach paper (no byte left the computer,
 * the printer acknowledged none, or the queued job was withdrawn before it started
 * printing), so printing it again is safe; -2, unknown: some of it may have reached the
 * printer, so look at the paper before printing again. {@link #lastOutcome()} has the
 * last ended job's outcome with its reason and byte counts; {@link #journal(Path)} keeps
 * every job's on the disk.
 *
 * <p><b>Failures</b> reach the application as the driver passes them on: a negative
 * {@code open} or {@code close} answer ({@code deviceOpen} and {@code deviceClose} return
 * it; {@link #lastFailure()} says why), or an {@link UncheckedIOException} from
 * {@code write}, which stops the request and reaches the caller of {@link Zt7310#execute}.
 * Its message names the line, the system's reason and how many bytes the line took.
 *
 * <p><b>Timeouts.</b> No wait of the line lasts longer than the write timeout
 * ({@link #writeTimeout(int)}, by default {@value #DEFAULT_WRITE_TIMEOUT_MILLIS} ms):
 * connecting, a write that the line does not take (a printer holding XOFF or CTS low, a
 * reader that stopped), the draining of a serial line at the end of the job, the wait for
 * a network printer or a queue to confirm the job. A write or drain waits anew whenever
 * the line takes a byte, so a slow line is not cut off while it keeps going.
 *
 * <p><b>Cancel.</b> {@link #cancel()}, from any thread, ends a blocked open, write or
 * close within 100 ms: the request in progress fails (its {@code write} throws, and the
 * driver lets go of its lock, so {@code release()} and other requests go on), later writes
 * of the job fail, and {@code close} drops what was not sent and answers the job's outcome
 * (-1 or -2). To end a wait for the printer's status ({@code INIT}, {@code INP}), call the
 * driver's {@link Zt7310#release()} instead, or {@link #close()} the port: a closed port's
 * {@link #getPTermsStatus} throws.
 *
 * <p><b>Status.</b> {@link #getPTermsStatus} asks the line, for the driver's questions 101
 * (before initialisation: is the printer online?) and 100 (is there paper?); any other
 * question is asked as 100. It answers 0 (ready) or -1 (not ready), and
 * {@link #lastStatus()} says what was asked and what the device said:
 * <ul>
 * <li>serial line: the modem line chosen by the settings' {@code ready=} (default
 * {@code dsr}: the printer raises DSR, from its DTR, when ready; {@code cts}; or
 * {@code none}, not asked: always 0). A device without modem lines (a pseudo-terminal)
 * cannot tell: 0, and the status text says so. With a status request of the printer's own
 * ({@link #statusRequest(String)}, or {@code ask=} in the settings): the printer's reply,
 * on a serial line or a raw TCP port.</li>
 * <li>printer-class device: the printer's status lines. 101 is -1 when the printer is not
 * selected (offline) or signals an error with paper in; 100 is -1 when it is out of paper,
 * not selected or in error. A file, or a device without status lines, cannot tell: 0.</li>
 * <li>raw TCP port: cannot tell; 0. With {@link #snmpStatus(String, int)} (or an address's
 * {@code ?snmp}): the printer's SNMP agent, answered whether or not the port is open.</li>
 * <li>print queue: the queue's state as the spooler knows it (stopped, not accepting jobs,
 * offline, paused, jammed, open or in error: -1 to either question; out of paper: -1 to
 * 100).</li>
 * </ul>
 * A serial line, a device or a TCP port that is not open answers -1.
 *
 * <p><b>Confirmed</b> means, by kind of line: a serial line took every byte and its
 * output queue emptied (the bytes left the computer); a printer-class device took every
 * byte, the last write included; a raw TCP port took every byte and the printer closed
 * the connection after the end of the job, as raw-port printers do once they have taken it
 * (not that the ink reached paper); a queue's job completed. What the line cannot confirm
 * makes {@code close} answer -1 or -2. A queued job not confirmed within the write timeout
 * is withdrawn from the queue when it has not started printing (-1); one that is printing
 * is left to finish (-2). One that started and went back to the queue (the printer paused
 * or stopped, the spooler to send it again) is withdrawn at once, so that it cannot print
 * twice (-2).
 *
 * <p><b>Threads.</b> The port's methods may be called from any thread; all but
 * {@link #cancel()}, {@link #bytesTaken()}, {@link #lastFailure()}, {@link #lastOutcome()}
 * and {@link #lastStatus()} run one at a time.
 */
public final class Zt7310LinePort implements Zt7310Port, Closeable {
    /** The write timeout of a new port, in milliseconds. */
    public static final int DEFAULT_WRITE_TIMEOUT_MILLIS = 10_000;

    /** The longest write timeout accepted, in milliseconds: one day. */
    public static final int MAX_WRITE_TIMEOUT_MILLIS = 86_400_000;

    /** How long a new port watches a job that ended unknown, in milliseconds: two minutes. */
    public static final int DEFAULT_SETTLE_WINDOW_MILLIS = 120_000;

    // The numbers the natives take and give, which javac -h hands the C++ side as macros:
    // a serial line's parity, flow control and ready line (the order of the words of
    // SerialSettings), and the fields of a listed line's record.
    static final int PARITY_NONE = 0, PARITY_EVEN = 1, PARITY_ODD = 2;
    static final int FLOW_NONE = 0, FLOW_RTSCTS = 1, FLOW_XONXOFF = 2, FLOW_DTRDSR = 3;
    static final int READY_DSR = 0, READY_CTS = 1, READY_NONE = 2;
    static final int LISTED_FIELDS = 12;

    /** The longest reference a job takes ({@link #jobReference(String)}), in characters. */
    public static final int MAX_REFERENCE_LENGTH = 200;

    static {
        loadLibrary();
    }

    /**
     * Loads the line library and checks that it is of this jar's release: a library that
     * cannot be found, or one of another release, fails the class's first use with an
     * {@link UnsatisfiedLinkError} that names the folders searched, or both releases and the
     * file loaded.
     */
    private static void loadLibrary() {
        String file = System.mapLibraryName("Zt7310Line");
        String path = System.getProperty("java.library.path", "");
        try {
            System.loadLibrary("Zt7310Line");
        } catch (UnsatisfiedLinkError e) {
            throw linkError("the printer line library " + file + " cannot be loaded from the folders of"
                    + " java.library.path (" + path + "): " + e.getMessage(), e);
        }
        String library;
        try {
            library = nativeVersion();
        } catch (UnsatisfiedLinkError e) {
            library = "one older than 1.0.0";
        }
        Package jarPackage = Zt7310LinePort.class.getPackage();
        String jar = jarPackage == null ? null : jarPackage.getImplementationVersion();
        // Classes run outside the jar carry no release to compare.
        if (jar != null && !jar.equals(library)) {
            throw linkError("the printer line library " + loadedFrom(file, path) + " is of release " + library
                    + ", this jar (zt7310.jar) of release " + jar + ": put the library of the jar's release on"
                    + " java.library.path", null);
        }
    }

    /** The first of java.library.path's folders that holds the file: the one loadLibrary took. */
    private static String loadedFrom(String file, String path) {
        for (String folder : path.split(java.io.File.pathSeparator)) {
            java.io.File candidate = new java.io.File(folder.isEmpty() ? "." : folder, file);
            if (candidate.isFile()) {
                return candidate.getAbsolutePath();
            }
        }
        return file + " (loaded from the system's folders, none of java.library.path: " + path + ")";
    }

    private static UnsatisfiedLinkError linkError(String message, Throwable cause) {
        UnsatisfiedLinkError error = new UnsatisfiedLinkError(message);
        if (cause != null) {
            error.initCause(cause);
        }
        return error;
    }

    private final String description;
    // A line named by identity: looked up at each open, its handle made anew when the
    // system has numbered it otherwise since.
    private Identity identity;
    // Guards the handle against being freed while cancel() uses it; the other native
    // calls run under the object's own lock, which close() takes before freeing.
    private final Object handleLock = new Object();
    // The native line, which owns the job: whether one is open, and how the last one
    // ended. 0 once the port is closed: then lastOutcome is the last job's outcome.
    private long line;
    private volatile int writeTimeoutMillis = DEFAULT_WRITE_TIMEOUT_MILLIS;
    private volatile long bytesTaken;
    private volatile String lastFailure;
    private volatile String lastStatus;
    private volatile Zt7310JobOutcome lastOutcome;
    private long jobNumber;
    // The application's reference: for the next open, and of the job it started.
    private String nextReference;
    private String reference;
    private volatile int settleWindowMillis = DEFAULT_SETTLE_WINDOW_MILLIS;
    // The thread that watches a job ended unknown (see settle), and its final word.
    private Thread watcher;
    private volatile boolean stopWatching;
    private final Object settleLock = new Object();
    private Zt7310JobOutcome settled;
    private long bytesSent;
    private final MessageDigest digest = sha256();
    private Zt7310Journal journal;

    private Zt7310LinePort(String description, long line) {
        this.description = description;
        this.line = line;
    }

    /**
     * A port on the line an address names, such as {@code serial:/dev/ttyUSB0?9600,8N1},
     * {@code printer:/dev/usb/lp0}, {@code tcp:printer.branch.example:9100} or
     * {@code queue:passbook} (the forms: {@link Zt7310LineAddress}). A line named by
     * identity ({@code serial:usb=0403:6001?9600,8N1}, {@code printer:usb=MAKER/MODEL}) is
     * looked up among the devices of {@link #lines(Path)} at each {@link #open(byte)},
     * wherever the system has numbered it meanwhile; an open that finds none fails naming the lines there are, and
     * one that finds two fails naming both.
     *
     * @param address the line's address
     * @return the port, not yet open
     * @throws IllegalArgumentException if the address cannot be read, naming the part that
     *     is wrong, or this system cannot set the serial settings it gives
     */
    public static Zt7310LinePort of(String address) {
        return of(address, Paths.get("/"));
    }

    /**
     * A port on the line an address names, a line named by identity looked up below another
     * system root (see {@link #lines(Path)}); otherwise as {@link #of(String)}.
     *
     * @param address the line's address
     * @param systemRoot the folder in which {@code sys/} and {@code dev/} are looked up
     * @return the port, not yet open
     * @throws IllegalArgumentException if the address cannot be read, naming the part that
     *     is wrong, or this system cannot set the serial settings it gives
     */
    public static Zt7310LinePort of(String address, Path systemRoot) {
        Zt7310LineAddress parsed = Zt7310LineAddress.parse(address);
        if (systemRoot == null) {
            throw new NullPointerException("systemRoot");
        }
        switch (parsed.kind()) {
            case SERIAL:
                if (!parsed.byIdentity()) {
                    return serial(parsed.device(), parsed.settings());
                }
                String settings = parsed.settings();
                String named = address.substring(address.indexOf(':') + 1, address.indexOf('?'));
                // The handle is made for the device found at each open; until then it names
                // the identity, and is never opened as such.
                Zt7310LinePort serial = serial(named, settings);
                serial.identity = new Identity(parsed, systemRoot, device -> {
                    SerialSettings s = SerialSettings.parse(settings);
                    return withRequest(nativeCreateSerial(device, s.speed, s.dataBits, s.parity, s.stopBits, s.flow,
                            s.ready), s.request);
                });
                return serial;
            case PRINTER:
                if (!parsed.byIdentity()) {
                    return printer(parsed.device());
                }
                Zt7310LinePort printer = printer(address.substring(address.indexOf(':') + 1));
                printer.identity = new Identity(parsed, systemRoot, Zt7310LinePort::nativeCreatePrinter);
                return printer;
            case TCP:
                Zt7310LinePort tcp = tcp(parsed.host(), parsed.port());
                if (parsed.statusRequest() != null) tcp.statusRequest(parsed.statusRequest());
                return parsed.snmpCommunity() == null ? tcp : tcp.snmpStatus(parsed.snmpCommunity(), parsed.snmpPort());
            default:
                return queue(parsed.queue(), parsed.server());
        }
    }

    /**
     * The longest a listing waits for a spooler's answer, connecting included, in
     * milliseconds.
     */
    public static final int LIST_TIMEOUT_MILLIS = 5_000;

    /**
     * The printer lines of this computer, each with its address, its kind and what the
     * system knows of it (see {@link Zt7310LineInfo}): its devices ({@link #lines(Path)} of
     * {@code /}) and then the queues of its print spooler ({@link #queues(String)} of
     * {@code ""}).
     *
     * @return the lines
     * @throws IOException if the system's list of devices cannot be read, or its spooler
     *     answers with a failure or not within {@value #LIST_TIMEOUT_MILLIS} ms (no spooler
     *     running is no failure: it has no queues)
     */
    public static List<Zt7310LineInfo> lines() throws IOException {
        List<Zt7310LineInfo> lines = lines(Paths.get("/"));
        lines.addAll(queues(""));
        return lines;
    }

    /**
     * The printer devices of a system, without the spooler's queues: on Linux the serial
     * lines, USB printers and parallel printer ports of the sysfs below a folder, which is
     * {@code /} for this computer and may be a container's or a test's; on Windows the
     * serial ports (the folder is not used).
     *
     * @param systemRoot the folder in which {@code sys/} and {@code dev/} are looked up
     * @return the lines
     * @throws IOException if the system's list of devices cannot be read
     */
    public static List<Zt7310LineInfo> lines(Path systemRoot) throws IOException {
        if (systemRoot == null) {
            throw new NullPointerException("systemRoot");
        }
        if (System.getProperty("os.name", "").startsWith("Linux")) {
            return Zt7310LineInfo.list(systemRoot);
        }
        return listed(nativeDevices(), "", "the system's devices");
    }

    /**
     * The queues of a print spooler, with their state; each one's address is
     * {@code queue:NAME} for this computer's spooler, {@code queue://SERVER/NAME} for
     * another. The question, connecting included, ends within
     * {@value #LIST_TIMEOUT_MILLIS} ms.
     *
     * @param server {@code ""} for this computer's spooler (on Linux the one libcups finds:
     *     {@code CUPS_SERVER}, its {@code client.conf}, the local socket), else
     *     {@code HOST[:PORT]} of another, as {@link #queue(String, String)} takes it
     * @return the queues; none where no spooler runs
     * @throws IOException if the spooler answers with a failure, or not in time
     */
    public static List<Zt7310LineInfo> queues(String server) throws IOException {
        if (server == null) {
            throw new NullPointerException("server");
        }
        return listed(nativeQueues(server, LIST_TIMEOUT_MILLIS), server, "the spooler's queues");
    }

    private static List<Zt7310LineInfo> listed(String[] records, String server, String what) throws IOException {
        if (records == null) {
            throw new OutOfMemoryError("no memory to list " + what);
        }
        if (records.length > 0 && records[0] != null) {
            throw new IOException(what + " cannot be listed: " + records[0]);
        }
        return Zt7310LineInfo.listed(records, server);
    }

    /**
     * A port on a serial line. The line is opened by {@link #open(byte)} without waiting for
     * carrier and without becoming the controlling terminal, taken for this port alone
     * (no other program, unless it runs as root, can open it meanwhile, and a line that a
     * serial program holds locked is refused), put in raw mode (every byte goes as it is: an LF stays an LF, whatever mode
     * the line was left in) and set as asked; the settings are read back, and a setting the
     * device did not take fails the open. At the end of the job {@link #close(byte)} waits,
     * within the write timeout, until the line has sent what is queued.
     *
     * @param device the line's device, such as {@code /dev/ttyS0} or {@code /dev/ttyUSB0}
     *     ({@code COM3} on Windows)
     * @param settings {@code SPEED,FRAME[,FLOW][,ready=LINE]}, as {@code "9600,8N1,rtscts"}:
     *     the speed in bits per second; the frame as data bits (7 or 8), parity ({@code N},
     *     {@code E} or {@code O}) and stop bits (1 or 2); the flow control, {@code none} (the
     *     default), {@code rtscts}, {@code xonxoff} or {@code dtrdsr} (the printer holds DSR
     *     low while it cannot take more); and the modem line that the printer
     *     raises when ready, {@code dsr} (the default), {@code cts} or {@code none}. Letters
     *     may be of either case.
     * @return the port, not yet open
     * @throws IllegalArgumentException if the settings cannot be read, or this system cannot
     *     set them (a speed it has no code for), naming what is wrong
     */
    public static Zt7310LinePort serial(String device, String settings) {
        checkName(device, "device");
        SerialSettings parsed = SerialSettings.parse(settings);
        String refusal = nativeSerialRefusal(parsed.speed, parsed.dataBits, parsed.parity, parsed.stopBits, parsed.flow,
                parsed.ready);
        if (refusal != null) {
            throw new IllegalArgumentException("serial settings \"" + settings + "\": " + refusal);
        }
        long handle = withRequest(nativeCreateSerial(device, parsed.speed, parsed.dataBits, parsed.parity,
                parsed.stopBits, parsed.flow, parsed.ready), parsed.request);
        return made("serial line " + device + " (" + parsed + ")", handle);
    }

    /**
     * A port on a printer-class device, such as {@code /dev/usb/lp0} (a USB printer) or
     * {@code /dev/lp0} (a parallel port; {@code LPT1} on Windows). The device is opened by {@link #open(byte)}
     * without waiting and taken for this port alone; a plain file that exists is appended
     * to (nothing is created). A terminal is refused: it is a serial line, to be opened with
     * {@link #serial(String, String)} and its settings. The printer's status comes from its
     * status lines.
     *
     * @param device the device's path
     * @return the port, not yet open
     */
    public static Zt7310LinePort printer(String device) {
        checkName(device, "device");
        return made("printer device " + device, nativeCreatePrinter(device));
    }

    /**
     * A port on a printer's raw TCP port (commonly 9100), as print servers and network
     * printers offer it. {@link #open(byte)} connects, within the write timeout, with
     * keep-alive on, so that a printer that vanishes during a long wait is noticed. At the
     * end of the job {@link #close(byte)} ends the sending side of the connection and waits,
     * within the write timeout, for the printer to close the connection, as raw-port
     * printers do once they have taken the job: only then is the job confirmed. A reset, a
     * write that fails, bytes the printer did not acknowledge, or a printer that keeps the
     * connection open past the wait make {@code close} answer -1 when the printer
     * acknowledged none of the job's bytes (not printed), else -2 (unknown: look at the
     * paper). A job that is cancelled or abandoned is cut off with a reset, so the printer
     * knows it is incomplete, and answers the same way. What the printer sends back is kept
     * ({@link #received()}).
     *
     * @param host the printer's host name or address (an IPv6 address with or without brackets)
     * @param port the TCP port, 1 to 65535
     * @return the port, not yet connected
     * @throws IllegalArgumentException if the port number is out of range
     */
    public static Zt7310LinePort tcp(String host, int port) {
        checkName(host, "host");
        if (port < 1 || port > 65535) {
            throw new IllegalArgumentException("the TCP port is 1 to 65535, not " + port);
        }
        // An IPv6 address may come as it is written in an address with a port.
        String bare = host.length() > 2 && host.startsWith("[") && host.endsWith("]")
                ? host.substring(1, host.length() - 1) : host;
        checkName(bare, "host");
        String shown = bare.indexOf(':') >= 0 ? "[" + bare + "]" : bare;
        return made("printer port " + shown + ":" + port, nativeCreateTcp(bare, port));
    }

    /**
     * Asks a raw TCP port's printer for its status through its SNMP agent (version 1, the
     * Printer MIB's device and printer status and detected error state). From then on
     * {@link #getPTermsStatus} answers from the agent whether or not a job is open: 101 is
     * -1 when the printer is down, off-line, jammed, its door open or it needs service; 100
     * also when it has no paper. Each question to the agent waits at most a second. An
     * agent that does not answer, or answers what cannot be read, leaves the port answering
     * 0 as without it, and {@link #lastStatus()} says so ("cannot tell"). {@link #open(byte)}
     * first asks the agent, and fails (-1, not printed) while it says the printer is not
     * ready for question 101, naming the state.
     *
     * @param community the SNMP community, such as {@code public}
     * @param agentPort the agent's UDP port, commonly 161
     * @return this port
     * @throws IllegalArgumentException if the community is empty or the port out of range
     * @throws IllegalStateException if this is not a raw TCP port, or it has been closed
     */
    public synchronized Zt7310LinePort snmpStatus(String community, int agentPort) {
        checkName(community, "community");
        if (agentPort < 1 || agentPort > 65535) {
            throw new IllegalArgumentException("the SNMP port is 1 to 65535, not " + agentPort);
        }
        if (line == 0) {
            throw new IllegalStateException(description + ": the port has been closed");
        }
        if (!nativeSnmpStatus(line, community, agentPort)) {
            throw new IllegalStateException(description + ": only a raw TCP port's printer is asked through SNMP");
        }
        return this;
    }

    /**
     * A port on a queue of the system's print spooler (CUPS on Linux, the spooler on
     * Windows), as set up on this computer. See {@link #queue(String, String)}.
     *
     * @param name the queue's name, as {@code lpstat -p} lists it; on Windows the printer's
     *     name, or {@code \\SERVER\PRINTER} for one another computer shares
     * @return the port; nothing is asked of the spooler yet
     */
    public static Zt7310LinePort queue(String name) {
        return queue(name, "");
    }

    /**
     * A port on a queue of a print spooler. Each job, from {@link #open(byte)} to
     * {@link #close(byte)}, is one raw job of the queue: the spooler passes its bytes to the
     * printer as they are. {@code close} waits, within the write timeout, for the spooler to
     * report the job's end: completed is confirmed. A job cancelled, aborted or stopped by
     * the spooler, or not ended within the wait, answers -1 when the printer never began on
     * it (a job still waiting is withdrawn from the queue, so it will not print), else -2:
     * it had started printing, and one still printing is left to finish
     * ({@link #lastFailure()} says which). A job that started and went back to the queue is
     * withdrawn at once, -2, so that the spooler cannot print it twice. A job that is
     * cancelled or abandoned is cancelled at the spooler: -1 when it had not started
     * printing, else -2, as part of it may be on paper. The spooler's client library
     * gathers the bytes before sending them on, so each write to a queue is bounded by the
     * write timeout as a whole. The status comes from the queue's state and the reasons the
     * spooler gives (see the class description).
     *
     * @param name the queue's name, as {@code lpstat -p} lists it
     * @param server the spooler as {@code host:port} (such as {@code "printserver:631"}), or
     *     {@code ""} for the one this computer's settings name (on Windows always
     *     {@code ""}: a server is refused when the line is opened)
     * @return the port; nothing is asked of the spooler yet
     * @throws IllegalArgumentException if the name is empty or holds a {@code /}
     */
    public static Zt7310LinePort queue(String name, String server) {
        checkName(name, "queue");
        if (name.indexOf('/') >= 0) {
            throw new IllegalArgumentException("bad queue name \"" + name + "\"");
        }
        if (server == null) {
            throw new NullPointerException("server");
        }
        if (server.indexOf('\0') >= 0) {
            throw new IllegalArgumentException("bad server name \"" + server + "\"");
        }
        return made("print queue " + name + (server.isEmpty() ? "" : " at " + server), nativeCreateQueue(name, server));
    }

    /**
     * Sets how long any wait of the line may last: open, a write that the line does not
     * take, the drain and the confirmation at the end of the job. It applies from the next
     * wait on.
     *
     * @param millis 1 to {@value #MAX_WRITE_TIMEOUT_MILLIS}
     * @return this port
     * @throws IllegalArgumentException if millis is out of range
     */
    public Zt7310LinePort writeTimeout(int millis) {
        if (millis < 1 || millis > MAX_WRITE_TIMEOUT_MILLIS) {
            throw new IllegalArgumentException("the write timeout is 1 to " + MAX_WRITE_TIMEOUT_MILLIS + " ms, not "
                    + millis);
        }
        writeTimeoutMillis = millis;
        return this;
    }

    /**
     * The write timeout in force.
     *
     * @return milliseconds
     */
    public int writeTimeout() {
        return writeTimeoutMillis;
    }

    /**
     * Ends the open, write or close in progress within 100 ms, and the job with it (see the
     * class description); callable from any thread. On a line that is neither open nor
     * opening it does nothing.
     */
    public void cancel() {
        synchronized (handleLock) {
            if (line != 0) {
                nativeCancel(line);
            }
        }
    }

    /**
     * The number of bytes the line has taken since it was last opened: for a job that
     * failed, how far it got.
     *
     * @return the count
     */
    public long bytesTaken() {
        return bytesTaken;
    }

    /**
     * Why the last {@code open} or {@code close} answered -1, or the last write failed.
     *
     * @return the reason, or null when the last open or close succeeded
     */
    public String lastFailure() {
        return lastFailure;
    }

    /**
     * What the last status question asked and what the line answered, such as
     * {@code "DSR low, CTS high, DCD low: not ready (DSR is low)"}.
     *
     * @return the explanation, or null before the first question
     */
    public String lastStatus() {
        return lastStatus;
    }

    /**
     * How the last ended job ended: delivered, not printed or unknown, with the reason and
     * the bytes sent and taken (see the class description).
     *
     * @return the outcome, or null before the first job ended
     */
    public Zt7310JobOutcome lastOutcome() {
        return lastOutcome;
    }

    /**
     * Keeps a journal of this port's jobs in a file (see {@link Zt7310Journal}): each job's
     * start is written and synced before its first byte goes to the printer, and its
     * outcome before {@code close} answers, so that after a crash a job with no end reads as
     * unknown. A journal that cannot be written fails the job's {@code open}: nothing is
     * printed unrecorded. The port holds the file until it is closed.
     *
     * @param file the journal, made when missing and appended to
     * @return this port
     * @throws IOException if the journal cannot be opened, or another port holds it
     * @throws IllegalStateException if the port keeps a journal already
     */
    public synchronized Zt7310LinePort journal(Path file) throws IOException {
        return journal(file, Long.MAX_VALUE);
    }

    /**
     * Keeps a journal as {@link #journal(Path)} does, set aside once it reaches a size: a
     * job that starts past it renames the file to the next of {@code FILE.1},
     * {@code FILE.2}, ... and begins a new one that goes on with the same chain and
     * numbers (see {@link Zt7310Journal#open(Path, long)}). Files set aside are kept: they
     * are the bank's to archive.
     *
     * @param file the journal
     * @param maxBytes the size past which the file is set aside, from 4096
     * @return this port
     * @throws IOException if the journal cannot be opened, or another port holds it
     * @throws IllegalStateException if the port keeps a journal already
     */
    public synchronized Zt7310LinePort journal(Path file, long maxBytes) throws IOException {
        if (journal != null) {
            throw new IllegalStateException("this port keeps a journal already: " + journal.file());
        }
        journal = Zt7310Journal.open(file, maxBytes);
        return this;
    }

    /**
     * What the printer sent back during the last job (a serial line or a TCP port): its
     * first 4,096 bytes.
     *
     * @return a copy; empty when nothing came or the line carries nothing back
     */
    public synchronized byte[] received() {
        stopWatcher();
        return line == 0 ? new byte[0] : nativeReceived(line);
    }

    /**
     * The line as messages name it, such as {@code "serial line /dev/ttyS0 (9600,8N1,none,ready=dsr)"}.
     *
     * @return the description
     */
    @Override
    public String toString() {
        return description;
    }

    /**
     * Lets go of the line: a job still open is ended without waiting and without
     * confirmation (what was not sent is dropped; a queued job that has not started
     * printing is withdrawn), and its outcome is what {@code close(byte)} answers from then
     * on (so {@code deviceClose} is never 0 for it). From then on the port's {@code open}
     * answers -1 (a job not printed) and its status questions throw. A call in progress on
     * another thread is cancelled first.
     */
    @Override
    public void close() {
        cancel();
        synchronized (this) {
            stopWatcher();
            if (line != 0 && nativeJobOpen(line)) {
                ended(nativeAbandon(line));
            }
            synchronized (handleLock) {
                if (line != 0) {
                    nativeDestroy(line);
                    line = 0;
                }
            }
            if (journal != null) {
                try {
                    journal.close();
                } catch (IOException e) {
                    // the records are synced already
                }
                journal = null;
            }
        }
    }

    /**
     * Opens the line for a new job. A job still open from before is ended first, without
     * confirmation; its outcome goes to {@link #lastOutcome()} and the journal. An open
     * that fails is a job not printed: {@code close(byte)} answers -1 for it.
     *
     * <p>An interrupt of the calling thread ({@link Thread#interrupt()}, as an executor's
     * {@code cancel(true)} does) fails this open, naming the interrupt, and is taken: the
     * thread's next open goes ahead.
     *
     * @param port the driver's port number, not used
     * @return 0; -1 when the line cannot be opened, the journal cannot be written, the
     *     thread was interrupted or the port has been closed ({@link #lastFailure()} says
     *     why)
     */
    @Override
    public synchronized byte open(byte port) {
        stopWatcher();
        reference = nextReference;
        nextReference = null;
        if (line == 0) {
            // The line is gone with its session: the refused job is this port's to record.
            bytesTaken = 0;
            bytesSent = 0;
            jobNumber++;
            lastOutcome = new Zt7310JobOutcome(jobNumber, Zt7310JobOutcome.Result.NOT_PRINTED,
                    "the port has been closed", 0, 0, 0, reference);
            settledWith(lastOutcome);
            lastFailure = "the port has been closed";
            return -1;
        }
        if (nativeJobOpen(line)) {
            String kept = reference;
            ended(nativeAbandon(line));
            reference = kept;
        }
        bytesTaken = 0;
        bytesSent = 0;
        digest.reset();
        String refused = null;
        long job = jobNumber + 1;
        if (journal != null) {
            try {
                job = journal.start(description, reference);
            } catch (IOException e) {
                refused = "cannot write the journal: " + journalFailure(e);
                job = 0;
            }
        }
        // Taken here, so that the thread's next open goes ahead.
        if (Thread.interrupted() && refused == null) {
            refused = "the printing thread was interrupted (Thread.interrupt()) as the line was to be opened";
        }
        if (refused == null && identity != null) {
            refused = follow();
        }
        // A job the journal could not record has no number.
        jobNumber = job;
        if (refused != null) {
            nativeRefuse(line, refused);
        } else if (nativeOpen(line, writeTimeoutMillis) == 0) {
            lastFailure = null;
            return 0;
        }
        String why = nativeFailure(line);
        ended(Zt7310JobOutcome.Result.NOT_PRINTED.code(), why, job != 0);
        lastFailure = why;
        return -1;
    }

    private static String journalFailure(IOException e) {
        String message = e.getMessage();
        return message != null ? message : e.getClass().getSimpleName();
    }

    /**
     * Ends the job and confirms it as far as the line can (see the class description).
     * With no job open it answers the outcome of the job that the last {@code open} started
     * or tried to start, as often as it is asked until the next {@code open}: a job ended by
     * {@link #close()} or cancelled answers its outcome, a failed open -1, a port never
     * opened -1. It never answers 0 for a job that was not delivered.
     *
     * @param port the driver's port number, not used
     * @return 0 delivered; -1 not printed, -2 unknown ({@link #lastFailure()} says why,
     *     {@link #lastOutcome()} has the details)
     */
    @Override
    public synchronized int close(byte port) {
        if (line == 0) {
            // The line is gone with its session; its last job's outcome was kept here.
            Zt7310JobOutcome last = lastOutcome;
            lastFailure = last == null ? "the line has not been opened" : last.reason();
            return last == null ? Zt7310JobOutcome.Result.NOT_PRINTED.code() : last.result().code();
        }
        boolean ending = nativeJobOpen(line);
        int code = nativeClose(line, writeTimeoutMillis);
        if (ending) {
            return ended(code).result().code();
        }
        lastFailure = code == 0 ? null : nativeFailure(line);
        return code;
    }

    /** The open job's outcome from a native answer: kept, journaled and reported. */
    private Zt7310JobOutcome ended(int code) {
        return ended(code, code == 0 ? null : nativeFailure(line), true);
    }

    private Zt7310JobOutcome ended(int code, String why, boolean journaled) {
        Zt7310JobOutcome.Result result = Zt7310JobOutcome.Result.of(code);
        String reason = result == Zt7310JobOutcome.Result.DELIVERED ? null
                : why + " (the line took " + bytesTaken + " bytes)";
        Zt7310JobOutcome outcome = new Zt7310JobOutcome(jobNumber, result, reason, bytesSent, bytesTaken,
                line == 0 ? 0 : nativeSpoolerJob(line), reference);
        lastOutcome = outcome;
        lastFailure = reason;
        if (journal != null && journaled) {
            try {
                journal.end(outcome, hex(digest.digest()));
            } catch (IOException e) {
                // The job is over whatever the journal says; its start without an end reads as
                // unknown, which is never wrong.
                lastFailure = (reason == null ? "" : reason + "; ") + "the journal's end of job " + jobNumber
                        + " could not be written: " + journalFailure(e);
            }
        }
        if (result == Zt7310JobOutcome.Result.UNKNOWN && line != 0 && nativeWatching(line)) {
            startWatcher(outcome);
        } else {
            settledWith(outcome);
        }
        return outcome;
    }

    /**
     * Waits up to {@code millis} for the last job's final word. A job that ended unknown is
     * watched for a while after ({@link #settleWindow(int)}, two minutes unless set) where the
     * line can still tell how it ended: a raw TCP port's printer that closes the connection
     * in order after acknowledging every byte settles it delivered. What the watch learns is
     * added to the journal as a settle record; the job's first answer ({@code close},
     * {@link #lastOutcome()}, the journal's end record) stays as it was. Call it before
     * asking the teller to look at the passbook ("checking the printer").
     *
     * @param millis the longest wait, 0 to ask what is known now
     * @return the last job's outcome as now known: settled (delivered, not printed, or
     *     unknown for good), or the job's first answer while the watch goes on; null before
     *     the first job. An interrupt ends the wait early, and stays set.
     */
    public Zt7310JobOutcome settle(long millis) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(Math.max(0, millis));
        synchronized (settleLock) {
            try {
                for (long left = millis; settled == null && left > 0;
                        left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime())) {
                    settleLock.wait(left);
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            return settled != null ? settled : lastOutcome;
        }
    }

    /**
     * Sets how long a job that ended unknown is watched for its final word (see
     * {@link #settle(long)}); it applies from the next job on.
     *
     * @param millis 0 (not watched) to {@value #MAX_WRITE_TIMEOUT_MILLIS}
     * @return this port
     * @throws IllegalArgumentException if millis is out of range
     */
    public Zt7310LinePort settleWindow(int millis) {
        if (millis < 0 || millis > MAX_WRITE_TIMEOUT_MILLIS) {
            throw new IllegalArgumentException("the settle window is 0 to " + MAX_WRITE_TIMEOUT_MILLIS + " ms, not "
                    + millis);
        }
        settleWindowMillis = millis;
        return this;
    }

    /**
     * Gives the next job the application's own reference (an account and entry, say): it
     * is written into the job's start record in the journal, and the job's outcome carries
     * it ({@link Zt7310JobOutcome#reference()}). It applies to the next {@code open} only.
     *
     * @param reference up to {@value #MAX_REFERENCE_LENGTH} characters, any Unicode; null for none
     * @return this port
     * @throws IllegalArgumentException if it is longer
     */
    public synchronized Zt7310LinePort jobReference(String reference) {
        if (reference != null && reference.length() > MAX_REFERENCE_LENGTH) {
            throw new IllegalArgumentException("a job's reference is at most " + MAX_REFERENCE_LENGTH
                    + " characters, not " + reference.length());
        }
        nextReference = reference;
        return this;
    }

    private void settledWith(Zt7310JobOutcome outcome) {
        synchronized (settleLock) {
            settled = outcome;
            settleLock.notifyAll();
        }
    }

    /** Watches the job that just ended unknown on a thread of its own. */
    private void startWatcher(Zt7310JobOutcome first) {
        synchronized (settleLock) {
            settled = null;
        }
        long watched = line;
        int window = settleWindowMillis;
        Zt7310Journal journaled = journal;
        stopWatching = false;
        watcher = new Thread(() -> watch(first, watched, window, journaled), "zt7310 settle " + description);
        watcher.setDaemon(true);
        watcher.start();
    }

    // The watcher alone calls the line here; the port's other calls that reach the device
    // first stop it (stopWatcher), and close(byte) only reads the first answer.
    private void watch(Zt7310JobOutcome first, long watched, int window, Zt7310Journal journaled) {
        long started = System.nanoTime();
        long deadline = started + TimeUnit.MILLISECONDS.toNanos(window);
        int code = Zt7310JobOutcome.Result.UNKNOWN.code();
        String why = null;
        while (!stopWatching && nativeWatching(watched)) {
            long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
            if (left <= 0) {
                break;
            }
            code = nativeSettle(watched, (int) Math.min(left, Integer.MAX_VALUE));
            why = nativeSettleText(watched);
        }
        long after = TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - started);
        Zt7310JobOutcome.Result result = Zt7310JobOutcome.Result.of(code);
        String reason;
        if (nativeWatching(watched)) {
            // Nothing learnt in time: the connection is let go of, the job unknown for good.
            reason = (stopWatching ? "the port let go of the line (another job began, or the port was closed)"
                    : "the printer said nothing within the " + window + " ms watch")
                    + " before the printer said how the job ended: look at the paper";
            if (!stopWatching) {
                nativeAbandon(watched);
            }
            result = Zt7310JobOutcome.Result.UNKNOWN;
        } else if (result == Zt7310JobOutcome.Result.DELIVERED) {
            reason = "settled " + after + " ms after the job ended: the printer ended the job in order, having"
                    + " acknowledged every byte";
        } else {
            reason = "settled " + after + " ms after the job ended: " + why;
        }
        Zt7310JobOutcome learnt = first.settledAs(result, reason);
        if (journaled != null) {
            try {
                journaled.settle(learnt);
            } catch (IOException e) {
                // The journal's end record stands: unknown, which is never wrong.
            }
        }
        settledWith(learnt);
    }

    /** Ends the watch of the last job, if any, before the line is used again. */
    private void stopWatcher() {
        Thread running = watcher;
        if (running == null) {
            return;
        }
        stopWatching = true;
        boolean interrupted = false;
        while (running.isAlive()) {
            nativeCancel(line);
            try {
                running.join(50);
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
        watcher = null;
    }

    /**
     * Sends {@code length} bytes of {@code data} to the line, returning once it has taken
     * them all.
     *
     * @param port the driver's port number, not used
     * @param data the bytes
     * @param length how many of them, from the first
     * @return {@code length}
     * @throws UncheckedIOException if the line is not open, fails, stalls for the write
     *     timeout or is cancelled; the message names the line, the reason and the bytes taken
     * @throws IllegalArgumentException if length exceeds the array
     */
    @Override
    public synchronized int write(byte port, byte[] data, int length) {
        if (length <= 0) {
            return 0;
        }
        if (data == null || length > data.length) {
            throw new IllegalArgumentException("write of " + length + " bytes from an array of "
                    + (data == null ? "none" : Integer.toString(data.length)));
        }
        if (line == 0) {
            throw failure("the port has been closed", 0, length);
        }
        if (nativeJobOpen(line)) {
            bytesSent += length;
            digest.update(data, 0, length);
            if (journal != null) {
                journal.keep(data, length);
            }
        }
        int taken = nativeWrite(line, data, 0, length, writeTimeoutMillis);
        bytesTaken += taken;
        if (taken < length) {
            String reason = nativeFailure(line);
            lastFailure = reason;
            throw failure(reason, taken, length);
        }
        return length;
    }

    private UncheckedIOException failure(String reason, int taken, int length) {
        return new UncheckedIOException(new IOException(String.format(Locale.ROOT,
                "%s: %s (the line took %d of these %d bytes, %d since it was opened)", description, reason, taken,
                length, bytesTaken)));
    }

    /**
     * Asks the line about the printer (see the class description).
     *
     * @param port the driver's port number, not used
     * @param query 101 (online?) or 100 (paper?)
     * @return 0 ready, -1 not ready
     * @throws IllegalStateException if the port has been closed, so that a wait for the
     *     printer ends at once
     */
    @Override
    public synchronized int getPTermsStatus(byte port, int query) {
        stopWatcher();
        if (line == 0) {
            lastStatus = "the port has been closed";
            throw new IllegalStateException(description + ": the port has been closed");
        }
        int answer = nativeStatus(line, query, writeTimeoutMillis);
        lastStatus = nativeStatusText(line);
        return answer < 0 ? -1 : 0;
    }

    /**
     * Not called by the driver.
     *
     * @param buffer not used
     * @return 0
     */
    @Override
    public int getVersion(byte[] buffer) {
        return 0;
    }

    /**
     * Not called by the driver.
     *
     * @param buffer not used
     * @return 0
     */
    @Override
    public int getInformation(byte[] buffer) {
        return 0;
    }

    /**
     * Not called by the driver.
     *
     * @param port not used
     * @return 0
     */
    @Override
    public int clear(byte port) {
        return 0;
    }

    /**
     * Not called by the driver; what the printer sends back is in {@link #received()}.
     *
     * @param port not used
     * @param buffer not used
     * @param offset not used
     * @param length not used
     * @return -1
     */
    @Override
    public int read(byte port, byte[] buffer, int offset, int length) {
        return -1;
    }

    /** Finds the line an identity names and makes its handle for the device found there. */
    private String follow() {
        List<Zt7310LineInfo> matching = new ArrayList<>();
        List<String> present = new ArrayList<>();
        try {
            for (Zt7310LineInfo found : lines(identity.systemRoot)) {
                if (identity.address.matches(found)) {
                    matching.add(found);
                }
                if (found.kind() == identity.address.kind()) {
                    String known = found.identityAddress();
                    present.add(found.device() + (known == null ? "" : " (" + known.substring(known.indexOf(':') + 1)
                            + ")"));
                }
            }
        } catch (IOException e) {
            return "the lines of this computer cannot be listed: " + e;
        }
        if (matching.isEmpty()) {
            return "no line is " + identity.named() + "; the " + identity.address.kind().name().toLowerCase(Locale.ROOT)
                    + " lines here: " + (present.isEmpty() ? "none" : String.join(", ", present));
        }
        if (matching.size() > 1) {
            return "more than one line is " + identity.named() + ": " + matching.get(0).device() + " and "
                    + matching.get(1).device() + "; give its serial number (serial=NUMBER)";
        }
        String device = matching.get(0).device();
        if (!device.equals(identity.device)) {
            long handle = identity.create.make(device);
            if (handle == 0) {
                throw new OutOfMemoryError("no memory for " + description);
            }
            synchronized (handleLock) {
                nativeDestroy(line);
                line = handle;
            }
            identity.device = device;
        }
        return null;
    }

    /** What a line named by identity is, and how a handle is made for its device. */
    private static final class Identity {
        interface Maker {
            long make(String device);
        }

        final Zt7310LineAddress address;
        final Path systemRoot;
        final Maker create;
        // The device the handle is for; null until first found.
        String device;

        Identity(Zt7310LineAddress address, Path systemRoot, Maker create) {
            this.address = address;
            this.systemRoot = systemRoot;
            this.create = create;
        }

        String named() {
            String text = address.toString();
            int settings = text.indexOf('?');
            return settings < 0 ? text : text.substring(0, settings);
        }
    }

    private static MessageDigest sha256() {
        try {
            return MessageDigest.getInstance("SHA-256");
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every Java runtime has SHA-256", e);
        }
    }

    private static String hex(byte[] bytes) {
        StringBuilder out = new StringBuilder(bytes.length * 2);
        for (byte b : bytes) {
            out.append(Character.forDigit((b >> 4) & 0xF, 16)).append(Character.forDigit(b & 0xF, 16));
        }
        return out.toString();
    }

    /** The handle, its status from the request when one is given (a handle made for a serial line takes it). */
    private static long withRequest(long handle, Zt7310StatusRequest request) {
        if (handle != 0 && request != null && !nativeStatusRequest(handle, request.ask, request.reply, request.tests)) {
            nativeDestroy(handle);
            throw new IllegalStateException("the line cannot send a status request");
        }
        return handle;
    }

    /**
     * Asks the printer's own status with a request it answers, on a serial line or a raw TCP
     * port: {@code ask=HEX,reply=N[,online=I:MASK:VALUE][,paper=I:MASK:VALUE]}. The bytes of
     * {@code ask} are sent on the open line between the job's writes (never after a write of
     * the job failed), {@code reply} bytes (1 to 8) are read back within the write timeout,
     * and byte {@code I} of the reply, and-ed with {@code MASK}, equals {@code VALUE} (hex)
     * when ready: {@code online=} for questions 101 and 100, {@code paper=} for 100. A reply
     * that does not come answers -1 with the reason. {@link #open(byte)} asks question 101
     * once the line is open, and fails (-1, not printed) when the reply says off-line. A
     * serial line's settings and a TCP address's options may give the same settings.
     *
     * @param request the settings, such as {@code ask=1005,reply=1,online=0:08:00,paper=0:20:00}
     * @return this port
     * @throws IllegalArgumentException if the settings cannot be read, naming what is wrong
     * @throws IllegalStateException if the line cannot send one (a queue, a printer device),
     *     it has been opened already or the port has been closed
     */
    public synchronized Zt7310LinePort statusRequest(String request) {
        if (request == null) {
            throw new NullPointerException("request");
        }
        Zt7310StatusRequest parsed = Zt7310StatusRequest.parse(java.util.Arrays.asList(request.split(",", -1)));
        if (line == 0) {
            throw new IllegalStateException(description + ": the port has been closed");
        }
        if (!description.startsWith("serial line ") && !description.startsWith("printer port ")
                || !nativeStatusRequest(line, parsed.ask, parsed.reply, parsed.tests)) {
            throw new IllegalStateException(description + ": a status request is sent on a serial line or a raw TCP"
                    + " port before its first open");
        }
        return this;
    }

    private static Zt7310LinePort made(String description, long handle) {
        if (handle == 0) {
            throw new OutOfMemoryError("no memory for " + description);
        }
        return new Zt7310LinePort(description, handle);
    }

    private static void checkName(String name, String what) {
        if (name == null) {
            throw new NullPointerException(what);
        }
        if (name.isEmpty() || name.indexOf('\0') >= 0) {
            throw new IllegalArgumentException("bad " + what + " name \"" + name + "\"");
        }
    }

    /** A serial line's settings as written, "9600,8N1,rtscts,ready=dsr", in the natives' numbers. */
    static final class SerialSettings {
        static final String FORM = "SPEED,FRAME[,FLOW][,ready=LINE], such as 9600,8N1,rtscts";
        private static final String[] FLOWS = {"none", "rtscts", "xonxoff", "dtrdsr"};
        private static final String[] READY = {"dsr", "cts", "none"};

        int speed;
        int dataBits;
        int parity;
        int stopBits;
        int flow = FLOW_NONE;
        int ready = READY_DSR;
        Zt7310StatusRequest request;

        static SerialSettings parse(String text) {
            if (text == null) {
                throw new NullPointerException("settings");
            }
            String[] all = text.split(",", -1);
            SerialSettings settings = new SerialSettings();
            try {
                settings.request = Zt7310StatusRequest.among(all);
            } catch (IllegalArgumentException e) {
                throw bad(text, e.getMessage());
            }
            String[] parts = java.util.Arrays.stream(all).filter(part -> !Zt7310StatusRequest.isPart(part))
                    .toArray(String[]::new);
            if (parts.length < 2 || parts.length > 4) {
                throw bad(text, "give " + FORM);
            }
            settings.speed = speed(text, parts[0].trim());
            settings.frame(text, parts[1].trim().toUpperCase(Locale.ROOT));
            boolean flowGiven = false;
            boolean readyGiven = false;
            for (int i = 2; i < parts.length; i++) {
                String part = parts[i].trim().toLowerCase(Locale.ROOT);
                if (part.startsWith("ready=") && !readyGiven) {
                    settings.ready = choice(text, part.substring("ready=".length()), READY, "the ready line");
                    readyGiven = true;
                } else if (!part.startsWith("ready=") && !flowGiven && !readyGiven) {
                    settings.flow = choice(text, part, FLOWS, "the flow control");
                    flowGiven = true;
                } else {
                    throw bad(text, "give " + FORM);
                }
            }
            return settings;
        }

        private static int speed(String text, String speed) {
            try {
                int value = Integer.parseInt(speed);
                if (value > 0) {
                    return value;
                }
            } catch (NumberFormatException e) {
                // reported below
            }
            throw bad(text, "the speed " + speed + " is not a number of bits per second");
        }

        private void frame(String text, String frame) {
            if (frame.length() != 3 || "78".indexOf(frame.charAt(0)) < 0 || "NEO".indexOf(frame.charAt(1)) < 0
                    || "12".indexOf(frame.charAt(2)) < 0) {
                throw bad(text, "the frame " + frame + " is not data bits (7 or 8), parity (N, E or O) and stop bits"
                        + " (1 or 2), such as 8N1");
            }
            dataBits = frame.charAt(0) - '0';
            parity = "NEO".indexOf(frame.charAt(1));
            stopBits = frame.charAt(2) - '0';
        }

        private static int choice(String text, String given, String[] choices, String what) {
            for (int i = 0; i < choices.length; i++) {
                if (choices[i].equals(given)) {
                    return i;
                }
            }
            throw bad(text, what + " is " + String.join(", ", choices) + ", not " + given);
        }

        private static IllegalArgumentException bad(String text, String why) {
            return new IllegalArgumentException("serial settings \"" + text + "\": " + why);
        }

        @Override
        public String toString() {
            return speed + "," + dataBits + "NEO".charAt(parity) + stopBits + "," + FLOWS[flow] + ",ready=" + READY[ready];
        }
    }

    // The natives of libZt7310Line; line/jni/line_natives.cpp lists them with what each
    // answers. A handle is the native line, 0 once destroyed.
    private static native long nativeCreateSerial(String device, int speed, int dataBits, int parity, int stopBits,
            int flow, int ready);

    private static native String nativeSerialRefusal(int speed, int dataBits, int parity, int stopBits, int flow,
            int ready);

    private static native long nativeCreatePrinter(String device);

    private static native long nativeCreateTcp(String host, int port);

    private static native long nativeCreateQueue(String name, String server);

    private static native boolean nativeSnmpStatus(long line, String community, int port);

    private static native boolean nativeStatusRequest(long line, byte[] ask, int reply, int[] tests);

    private static native int nativeOpen(long line, int timeoutMillis);

    private static native int nativeWrite(long line, byte[] data, int offset, int length, int timeoutMillis);

    private static native int nativeClose(long line, int timeoutMillis);

    private static native int nativeAbandon(long line);

    private static native void nativeRefuse(long line, String why);

    private static native boolean nativeJobOpen(long line);

    private static native boolean nativeWatching(long line);

    private static native int nativeSettle(long line, int timeoutMillis);

    private static native String nativeSettleText(long line);


    private static native int nativeSpoolerJob(long line);

    private static native int nativeStatus(long line, int query, int timeoutMillis);

    private static native String nativeFailure(long line);

    private static native String nativeStatusText(long line);

    private static native byte[] nativeReceived(long line);

    private static native void nativeCancel(long line);

    private static native void nativeDestroy(long line);

    private static native String nativeVersion();

    private static native String[] nativeDevices();

    private static native String[] nativeQueues(String server, int timeoutMillis);
}
