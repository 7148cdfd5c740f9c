import com.vemo.qz.qzm.ui.device.Zt7310;
import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310Journal;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.Zt7310Port;
import com.vemo.qz.qzm.ui.device.Zt7310StreamPort;

import java.io.Closeable;
import java.io.File;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.math.BigDecimal;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.locks.ReentrantLock;

/**
 * A counter application's passbook printing, reduced to its core: the teller enters the
 * new entries, the application waits for the passbook in the printer and prints each entry
 * on the next free line of the page. Run it in the folder that holds etc/Zt7310Driver.ini
 * (the driver reads it below the working directory), with the library's folder on
 * java.library.path and zt7310.jar on the class path:
 *
 * <pre>
 * java -Djava.library.path=. -cp zt7310.jar examples/PassbookDesk.java \
 *     --file entry.prn --line 3 2024-03-08 水电费 -318.40 4681.60
 * </pre>
 *
 * Java 11 and later run the source file as it is; on Java 8 compile it first
 * ({@code javac -cp zt7310.jar -d classes examples/PassbookDesk.java}) and run the class
 * {@code PassbookDesk} from {@code zt7310.jar:classes}. On Java 24 and later add
 * {@code --enable-native-access=ALL-UNNAMED}. Memos are read from the command line, so
 * run it in a UTF-8 locale.
 *
 * <p>A real printer is reached through {@link Zt7310LinePort} (a serial line, a USB
 * printer, a network printer's raw port or a print queue), which needs libZt7310Line.so
 * beside libZt7310.so; a file through {@link Zt7310StreamPort}. The entry counts as
 * printed only when the port confirms the job when it closes. When it does not, the
 * port's outcome decides what the teller is told: not printed (print again) or unknown
 * (look at the passbook first: a line is never printed twice). Before asking the teller,
 * an unknown job is given the printer's last word ("checking the printer": the port's
 * settle). With a journal, each job carries the entries as its reference, so after a
 * crash the desk resumes from the journal alone: entries already printed are not printed
 * again, and entries whose job is unknown wait until the teller has looked and resolved
 * it ({@code ./zt7310 journal FILE resolve JOB printed|not-printed}).
 */
public final class PassbookDesk {
    /** Exit status: nothing of the entries can reach the passbook; printing them again is safe. */
    static final int NOT_PRINTED = 4;
    /** Exit status: some of the entries may be on the passbook; the teller looks before printing again. */
    static final int CHECK_PASSBOOK = 5;

    static final String USAGE = String.join("\n",
            "usage: PassbookDesk OUTPUT [--section NAME] [--line N] [--timeout SECONDS] [--journal FILE]",
            "         DATE MEMO AMOUNT BALANCE ...",
            "  OUTPUT is one of --file PATH, --device PATH (a USB or parallel printer), --serial PATH",
            "  [--settings 9600,8N1,rtscts] (default 9600,8N1), --tcp HOST[:PORT] (default port 9100),",
            "  --queue NAME [--server HOST:PORT], --printer ADDRESS (one string for any of them, such as",
            "  serial:/dev/ttyUSB0?9600,8N1, printer:/dev/usb/lp0, tcp:HOST:9100, queue:NAME).",
            "  --timeout bounds every wait of the printer (default 10).",
            "  --journal keeps the printer's jobs in FILE (not with --file), each one's start on the disk",
            "  before its first byte goes.",
            "  Each entry is a date, a memo, the amount (negative: paid out) and the balance after it;",
            "  entries are printed on lines N, N+1, ... of the page (default 1) with the section's",
            "  sequences (default PIN24) of etc/Zt7310Driver.ini.",
            "exit status: 0 printed; 1 another failure (the configuration, an entry the driver refused);",
            "  2 unusable command line or set-up;",
            "  " + NOT_PRINTED + " not printed: nothing of the entries can reach the passbook, print them again;",
            "  " + CHECK_PASSBOOK + " unknown: some of them may be on the passbook, ask the teller to look at it",
            "  before printing again (with --journal, until the job is resolved in the journal).");

    public static void main(String[] args) {
        try {
            System.exit(run(args));
        } catch (UsageError e) {
            System.err.println("PassbookDesk: " + e.getMessage());
            System.err.println(USAGE);
            System.exit(2);
        }
    }

    static int run(String[] args) throws UsageError {
        Options options = Options.parse(args);
        if (!new File("etc", "Zt7310Driver.ini").isFile()) {
            System.err.println("PassbookDesk: no etc/Zt7310Driver.ini in " + new File("").getAbsolutePath()
                    + "; run it in the folder that holds the configuration");
            return 2;
        }
        Output port;
        try {
            port = options.openPort();
        } catch (IOException e) {
            System.err.println("PassbookDesk: cannot open " + options.output + ": " + e);
            return 2;
        } catch (UnsatisfiedLinkError e) {
            System.err.println("PassbookDesk: cannot load the line library (" + e.getMessage()
                    + "); name the folder of libZt7310Line.so with -Djava.library.path=...");
            return 2;
        }
        if (options.journal != null) {
            Integer resumed = resume(Paths.get(options.journal), options);
            if (resumed != null) {
                port.line.close();
                return resumed;
            }
            try {
                port.line.jobReference(options.reference());
                port.line.journal(Paths.get(options.journal));
            } catch (IOException e) {
                System.err.println("PassbookDesk: cannot keep the journal " + options.journal + ": " + e.getMessage());
                port.line.close();
                return 2;
            }
        }
        try (PassbookPrinter printer = new PassbookPrinter(port, options.section, options.timeoutSeconds * 1000)) {
            printer.waitForPassbook();
            int line = options.firstLine;
            for (Entry entry : options.entries) {
                printer.print(line++, entry);
            }
        } catch (PrintFailure | UncheckedIOException | IOException e) {
            System.err.println("PassbookDesk: printing failed: " + e.getMessage());
            return afterFailure(port.outcome());
        } catch (UnsatisfiedLinkError e) {
            System.err.println("PassbookDesk: cannot load the driver (" + e.getMessage()
                    + "); name the folder of the library with -Djava.library.path=...");
            return 2;
        }
        System.out.printf("printed %d %s from line %d: %d bytes to %s%n", options.entries.size(),
                options.entries.size() == 1 ? "entry" : "entries", options.firstLine, port.bytes(), options.output);
        return 0;
    }

    /**
     * What the journal says of these entries, from an earlier run (one that crashed, say):
     * the exit status when they must not be printed now, or null to print them.
     */
    static Integer resume(java.nio.file.Path journal, Options options) {
        Zt7310Journal.Entry earlier = null;
        try {
            for (Zt7310Journal.Entry job : Zt7310Journal.read(journal)) {
                if (options.reference().equals(job.reference())) earlier = job;
            }
        } catch (IOException e) {
            System.err.println("PassbookDesk: cannot read the journal " + journal + ": " + e.getMessage());
            return 2;
        }
        if (earlier == null) return null;
        switch (earlier.finalResult()) {
            case DELIVERED:
                System.out.println("already printed: job " + earlier.job() + " of " + journal + " delivered these entries");
                return 0;
            case UNKNOWN:
                System.err.println("PassbookDesk: job " + earlier.job() + " of " + journal + " printed these entries with"
                        + " an unknown outcome (" + earlier.reason() + "); look at the passbook, then record what it"
                        + " shows: ./zt7310 journal " + journal + " resolve " + earlier.job() + " printed|not-printed");
                return CHECK_PASSBOOK;
            default:
                return null;
        }
    }

    /**
     * What the teller is told after a failure, from how the printer's job ended: never
     * print a line again that may be on the passbook already.
     */
    static int afterFailure(Zt7310JobOutcome outcome) {
        if (outcome == null || outcome.result() == Zt7310JobOutcome.Result.DELIVERED) {
            // No job reached the printer's line (a file, or a failure before the port opened),
            // or what was sent is on paper and a request failed: nothing to decide here.
            return 1;
        }
        if (outcome.result() == Zt7310JobOutcome.Result.NOT_PRINTED) {
            System.err.println("PassbookDesk: not printed: nothing of the entries reached the passbook; print them"
                    + " again");
            return NOT_PRINTED;
        }
        System.err.println("PassbookDesk: unknown: some of the entries may be on the passbook (" + outcome
                + "); ask the teller to look at the passbook before printing again");
        return CHECK_PASSBOOK;
    }

    /** Where the entries go: a port for the driver, with what the application reports of it. */
    static final class Output implements Closeable {
        final Zt7310Port port;
        private final Zt7310StreamPort file;
        final Zt7310LinePort line;

        Output(Zt7310StreamPort file) {
            this.port = file;
            this.file = file;
            this.line = null;
        }

        Output(Zt7310LinePort line) {
            this.port = line;
            this.file = null;
            this.line = line;
        }

        /** The bytes the printer took (the line) or the file holds. */
        long bytes() {
            return line != null ? line.bytesTaken() : file.bytesWritten();
        }

        // What the printer said of the last job once it ended unknown, if asked.
        Zt7310JobOutcome settled;

        /** How the printer's last job ended, as last known; null for a file or before any job. */
        Zt7310JobOutcome outcome() {
            if (line == null) return null;
            return settled != null ? settled : line.lastOutcome();
        }

        /** Why the port's last open or close failed, when the port can tell. */
        String why() {
            return line != null && line.lastFailure() != null ? ": " + line.lastFailure() : "";
        }

        @Override
        public void close() throws IOException {
            if (line != null) {
                line.close();
            } else {
                file.close();
            }
        }
    }

    /**
     * The application's printer: the driver bound to one port, one section loaded, for one
     * job. The driver is one per process (its bound port included), so a desk that prints
     * to two printers from two threads holds one lock over each whole job, from initialize
     * to the port's outcome: otherwise one thread's initialize sends the other's entries to
     * its printer.
     */
    static final class PassbookPrinter implements AutoCloseable {
        // The columns of the passbook's table, counted from 1.
        static final int DATE = 5, MEMO = 17, PAID_OUT = 35, PAID_IN = 50, BALANCE = 63;
        private static final ReentrantLock ONE_JOB_AT_A_TIME = new ReentrantLock();

        private final Zt7310 driver = new Zt7310();
        private final Output port;
        private final int settleMillis;

        PassbookPrinter(Output port, String section, int settleMillis) throws PrintFailure, IOException {
            this.port = port;
            this.settleMillis = settleMillis;
            ONE_JOB_AT_A_TIME.lock();
            // Code 10: port 1.
            int bound = driver.initialize(port.port, (byte) 10, 0);
            if (bound != 0) {
                ONE_JOB_AT_A_TIME.unlock();
                port.close();
                throw new PrintFailure("initialize answered " + bound);
            }
            // A section that is not loaded would print forms without their control codes.
            int loaded = driver.readCfg(bytes(section));
            if (loaded != 0) {
                throw giveUp("section " + section + " was not loaded (" + (loaded == -1 ? "no configuration file"
                        : loaded == -2 ? "no such section"
                        : loaded == -4 ? "no key of the driver in it: is the file saved as GBK?"
                        : "answer " + loaded) + ")");
            }
            int opened = driver.deviceOpen();
            if (opened < 0) throw giveUp("the printer's port did not open (" + opened + ")" + port.why());
        }

        /** Lets go of the driver and the port after a failure at the start; the failure to throw. */
        private PrintFailure giveUp(String why) throws IOException {
            try {
                driver.release();
                port.close();
            } finally {
                ONE_JOB_AT_A_TIME.unlock();
            }
            return new PrintFailure(why);
        }

        /** Waits until the printer reports paper: the passbook is in. A port that cannot tell answers at once. */
        void waitForPassbook() throws PrintFailure {
            request("INP", "");
        }

        /** Prints one entry on the given line of the page; '$' prints as the section's currency sign. */
        void print(int line, Entry entry) throws PrintFailure {
            request("ABSROW " + line + " ABSCOL " + DATE, entry.date);
            request("ABSCOL " + MEMO, entry.memo);
            int column = entry.amount.signum() < 0 ? PAID_OUT : PAID_IN;
            request("ABSCOL " + column, "$" + money(entry.amount.abs()));
            request("ABSCOL " + BALANCE, "$" + money(entry.balance));
        }

        private void request(String command, String text) throws PrintFailure {
            int result = driver.execute(bytes(command), bytes(text), 0, null, null);
            if (result != 0) {
                throw new PrintFailure("request \"" + command + " | " + text + "\" failed: " + meaning(result));
            }
        }

        @Override
        public void close() throws PrintFailure, IOException {
            try {
                // The driver ends the job; its outcome is the port's to tell. Once released,
                // the driver answers Zt7310.NO_PORT, which says nothing of the job, while the
                // port's close ends a job still open and answers its outcome as often as asked.
                driver.deviceClose();
                int closed = port.port.close((byte) 0);
                if (closed == -2 && port.line != null) {
                    System.err.println("PassbookDesk: the printer has not confirmed the job: checking the printer");
                    port.settled = port.line.settle(settleMillis);
                    if (port.settled.result() == Zt7310JobOutcome.Result.DELIVERED) {
                        System.err.println("PassbookDesk: the printer took the job after all: " + port.settled.reason());
                        return;
                    }
                }
                if (closed < 0) {
                    throw new PrintFailure("the printer's port did not close (" + closed + ")" + port.why());
                }
            } finally {
                try {
                    driver.release();
                    port.close();
                } finally {
                    ONE_JOB_AT_A_TIME.unlock();
                }
            }
        }

        // Every text was checked when the command line was read.
        private static byte[] bytes(String text) throws PrintFailure {
            try {
                return gbk(text);
            } catch (UsageError e) {
                throw new PrintFailure(e.getMessage());
            }
        }

        static String meaning(int result) {
            switch (result) {
                case -1: return "-1, the printer answered not ready";
                case Zt7310.NO_PORT: return Zt7310.NO_PORT + ", the driver has no port bound";
                case -2: return "-2, a keyword lacks its number";
                case -3: return "-3, a number is out of range";
                default: return result + ", the port's answer";
            }
        }

        static String money(BigDecimal amount) {
            return String.format(Locale.ROOT, "%,.2f", amount);
        }
    }

    /** One line of the passbook. */
    static final class Entry {
        final String date, memo;
        final BigDecimal amount, balance;

        Entry(String date, String memo, String amount, String balance) throws UsageError {
            this.date = date;
            this.memo = memo;
            this.amount = decimal(amount, "amount");
            this.balance = decimal(balance, "balance");
            if (this.amount.signum() == 0) {
                throw new UsageError("an amount of 0 is no entry");
            }
            gbk(date);
            gbk(memo);
        }

        private static BigDecimal decimal(String value, String what) throws UsageError {
            try {
                BigDecimal number = new BigDecimal(value);
                if (number.scale() > 2) {
                    throw new UsageError("the " + what + " " + value + " has more than two decimals");
                }
                return number;
            } catch (NumberFormatException e) {
                throw new UsageError("the " + what + " " + value + " is not a number");
            }
        }
    }

    /** The command line. */
    static final class Options {
        String output, section = "PIN24", kind, settings = "9600,8N1", server = "", journal;
        int firstLine = 1;
        int timeoutSeconds = 10;
        final List<Entry> entries = new ArrayList<>();

        /**
         * The job's reference in the journal: the page's lines and the entries, so that a
         * later run knows them again.
         */
        String reference() {
            StringBuilder text = new StringBuilder("lines " + firstLine + "-" + (firstLine + entries.size() - 1) + ":");
            for (Entry entry : entries) {
                text.append(' ').append(entry.date).append(' ').append(entry.memo).append(' ')
                        .append(entry.amount.toPlainString()).append(' ').append(entry.balance.toPlainString()).append(';');
            }
            if (text.length() <= Zt7310LinePort.MAX_REFERENCE_LENGTH) return text.toString();
            // Too long to keep whole: a part to read, and a digest of the whole to match.
            try {
                byte[] digest = java.security.MessageDigest.getInstance("SHA-256")
                        .digest(text.toString().getBytes(java.nio.charset.StandardCharsets.UTF_8));
                StringBuilder hex = new StringBuilder();
                for (int i = 0; i < 8; i++) hex.append(String.format("%02x", digest[i]));
                return text.substring(0, Zt7310LinePort.MAX_REFERENCE_LENGTH - 20) + " ... #" + hex;
            } catch (java.security.NoSuchAlgorithmException e) {
                throw new IllegalStateException("every Java runtime has SHA-256", e);
            }
        }

        static Options parse(String[] args) throws UsageError {
            Options options = new Options();
            List<String> rest = new ArrayList<>();
            for (int i = 0; i < args.length; i++) {
                String arg = args[i];
                switch (arg) {
                    case "--file":
                    case "--device":
                    case "--serial":
                    case "--tcp":
                    case "--queue":
                    case "--printer":
                        if (options.kind != null) {
                            throw new UsageError("give one output only");
                        }
                        options.kind = arg;
                        options.output = value(args, ++i, arg);
                        break;
                    case "--section":
                        options.section = value(args, ++i, arg);
                        break;
                    case "--settings":
                        options.settings = value(args, ++i, arg);
                        break;
                    case "--server":
                        options.server = value(args, ++i, arg);
                        break;
                    case "--journal":
                        options.journal = value(args, ++i, arg);
                        break;
                    case "--timeout":
                        options.timeoutSeconds = number(value(args, ++i, arg), 1, 3600, "--timeout");
                        break;
                    case "--line":
                        options.firstLine = number(value(args, ++i, arg), 1, 127, "--line");
                        break;
                    default:
                        if (arg.startsWith("--")) {
                            throw new UsageError("unknown option " + arg);
                        }
                        rest.add(arg);
                }
            }
            if (options.kind == null) {
                throw new UsageError("say where to print: --file, --device, --serial, --tcp, --queue or --printer");
            }
            if (options.journal != null && options.kind.equals("--file")) {
                throw new UsageError("--journal goes with a printer, not --file");
            }
            gbk(options.section);
            if (rest.isEmpty() || rest.size() % 4 != 0) {
                throw new UsageError("give each entry as DATE MEMO AMOUNT BALANCE");
            }
            for (int i = 0; i < rest.size(); i += 4) {
                options.entries.add(new Entry(rest.get(i), rest.get(i + 1), rest.get(i + 2), rest.get(i + 3)));
            }
            return options;
        }

        /** The port; a line port opens its line when the driver opens the port. */
        Output openPort() throws IOException, UsageError {
            Zt7310LinePort line;
            switch (kind) {
                case "--file":
                    return new Output(Zt7310StreamPort.toFile(output));
                case "--device":
                    line = Zt7310LinePort.printer(output);
                    break;
                case "--serial":
                    try {
                        line = Zt7310LinePort.serial(output, settings);
                    } catch (IllegalArgumentException e) {
                        throw new UsageError(e.getMessage());
                    }
                    break;
                case "--queue":
                    line = Zt7310LinePort.queue(output, server);
                    break;
                case "--printer":
                    try {
                        line = Zt7310LinePort.of(output);
                    } catch (IllegalArgumentException e) {
                        throw new UsageError(e.getMessage());
                    }
                    break;
                default:
                    int colon = output.lastIndexOf(':');
                    String host = colon < 0 ? output : output.substring(0, colon);
                    int tcpPort = colon < 0 ? 9100 : number(output.substring(colon + 1), 1, 65535, "the TCP port");
                    line = Zt7310LinePort.tcp(host, tcpPort);
            }
            return new Output(line.writeTimeout(timeoutSeconds * 1000));
        }

        private static String value(String[] args, int i, String option) throws UsageError {
            if (i >= args.length) {
                throw new UsageError(option + " needs a value");
            }
            return args[i];
        }

        private static int number(String value, int min, int max, String what) throws UsageError {
            try {
                int n = Integer.parseInt(value);
                if (n >= min && n <= max) {
                    return n;
                }
            } catch (NumberFormatException e) {
                // reported below
            }
            throw new UsageError(what + " must be a number from " + min + " to " + max + ", not " + value);
        }
    }

    /** The driver takes GBK bytes; a character that GBK lacks is refused, not printed as '?'. */
    static byte[] gbk(String text) throws UsageError {
        try {
            ByteBuffer bytes = Charset.forName("GBK").newEncoder().encode(CharBuffer.wrap(text));
            byte[] array = new byte[bytes.remaining()];
            bytes.get(array);
            return array;
        } catch (CharacterCodingException e) {
            throw new UsageError("\"" + text + "\" holds a character that the printer's GBK cannot print");
        }
    }

    static final class UsageError extends Exception {
        private static final long serialVersionUID = 1L;

        UsageError(String message) {
            super(message);
        }
    }

    static final class PrintFailure extends Exception {
        private static final long serialVersionUID = 1L;

        PrintFailure(String message) {
            super(message);
        }
    }
}
