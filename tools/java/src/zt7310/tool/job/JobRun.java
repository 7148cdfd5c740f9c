package zt7310.tool.job;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Hex;
import zt7310.tool.common.ToolError;
import zt7310.tool.drawing.Preview;
import zt7310.tool.port.LineOutcome;
import zt7310.tool.port.LineOutput;
import zt7310.tool.port.NoPrinter;
import zt7310.tool.port.Output;
import zt7310.tool.port.PortFailure;
import zt7310.tool.port.StatusScript;
import zt7310.tool.port.StatusSource;
import zt7310.tool.port.ToolPort;
import zt7310.tool.port.Transcript;
import zt7310.tool.reading.PrinterLanguages;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.Token;
import zt7310.tool.reading.Unexplained;

/**
 * print and run: requests through the driver into an output. Each write is read once, as
 * the printer would read it under the section, for the transcript, the count of bytes the
 * section does not explain, and the preview.
 *
 * What was sent is judged by its first bytes, as the preview judges a capture: bytes in
 * another printer's language (a section or texts made for a page printer) are not drawn,
 * and a run into a capture file or without a printer says so and fails (exit 2). Their
 * drawing waits until enough bytes for the judgement have been sent, or the run ends.
 */
public final class JobRun {
    /** In quiet runs of at least this many requests, progress goes to standard error. */
    private static final int PROGRESS_FROM = 20;
    private static final int PROGRESS_STEPS = 10;
    /** Hex pairs of one line of a write in the transcript; a longer piece goes on over further lines. */
    private static final int HEX_COLUMNS = 36;

    private final Configuration configuration;
    private final Output output;
    private final StatusScript status;
    private final byte portCode;
    private final Preview preview;
    private final String charset;
    private final boolean quiet;
    private final PrintStream out;
    private final PrintStream err;
    private final Transcript transcript;
    private PrinterReader reader;
    private final Unexplained unexplained = new Unexplained();
    /** The pieces of the writes not yet drawn. */
    private final List<List<Token>> undrawn = new ArrayList<>();
    /** Bytes written so far, and the request that is writing. */
    private long written;
    private String origin;
    /** The first bytes written, by which their language is told; once told, the language (null: this printer's). */
    private byte[] start;
    private int kept;
    private boolean told;
    private String language;

    /** preview: null for none; charset: the printer's single-byte table where the job chooses none, or null. */
    public JobRun(Configuration configuration, Output output, StatusScript status, byte portCode, Preview preview,
            String charset, boolean quiet, PrintStream out, PrintStream err) {
        this.configuration = configuration;
        this.charset = charset;
        this.output = output;
        this.status = status;
        this.portCode = portCode;
        this.preview = preview;
        this.quiet = quiet;
        this.out = out;
        this.err = err;
        transcript = new Transcript(out, !quiet);
    }

    /**
     * Runs the requests, count of them, each already read; returns the exit status: 0
     * when every request was done and delivered; when the printer line did not confirm the
     * job, its outcome's (LineOutcome); 1 otherwise.
     */
    public int run(Iterable<Request> requests, int count) {
        // The warnings first: they tell why the loader may refuse the section.
        configuration.summarize(quiet, out);
        reader = new PrinterReader(configuration.section(), charset);
        try {
            if (preview == null) return drive(requests, count);
            preview.open();
            try {
                return drive(requests, count);
            } finally {
                preview.close();
            }
        } finally {
            transcript.flush();
        }
    }

    /** Whether what was sent is judged for another printer's language: when it is drawn, captured or only shown. */
    private boolean judged() {
        return preview != null || !(output instanceof LineOutput);
    }

    private int drive(Iterable<Request> requests, int count) {
        // The options allow "--status device" only with a printer line, which answers itself.
        StatusSource answers = status.fromDevice() ? (StatusSource) output : status;
        ToolPort port = new ToolPort(output, status, answers, transcript, this::written);
        DriverSession session = new DriverSession(port, transcript);
        transcript.line("configuration " + configuration.shown + ", section [" + configuration.name + "], output "
                + output.describe());
        int done = 0;
        String undelivered = null;
        try {
            if (!session.start(portCode, configuration.name)) {
                transcript.line("the port did not open: no request is run");
            } else {
                int i = 0;
                for (Request request : requests) {
                    i++;
                    origin = request.origin;
                    if (session.execute(request, "[" + i + "/" + count + "] " + request.origin + ":") == 0) done++;
                    draw(false);
                    if (quiet) progress(i, count);
                }
            }
        } catch (PortFailure failure) {
            // The output failed in a write: the driver stopped the request, and the run stops.
            undelivered = failure.getMessage();
            transcript.line("  the output failed: no further request is run");
        }
        draw(true);
        String delivery;
        Zt7310JobOutcome.Result outcome = null;
        try {
            delivery = session.finish();
        } catch (PortFailure failure) {
            // It says what a failed write said, and how the line ended the job.
            delivery = null;
            undelivered = failure.getMessage();
            outcome = failure.outcome;
        }
        transcript.line(String.format("%d of %d requests done; %d bytes in %d writes to %s%s", done, count,
                port.bytesReceived(), port.writes(), output.describe(), delivery == null ? "" : "; " + delivery));
        if (undelivered != null) transcript.line(undelivered);
        if (unexplained.summary() != null) transcript.line(unexplained.summary());
        transcript.flush();
        if (language != null) {
            err.println("zt7310: what the driver wrote" + (output instanceof NoPrinter ? "" : " to " + output.describe()) + " is "
                    + language + ", not data for this printer" + (preview != null ? ": nothing drawn" : ""));
        } else if (preview != null) {
            preview.finish(out);
        }
        if (undelivered != null) err.println("zt7310: " + undelivered);
        if (outcome != null) return LineOutcome.status(outcome);
        // A printer line took the bytes whatever they are: its outcome stays the run's.
        if (language != null && !(output instanceof LineOutput)) return ToolError.UNUSABLE;
        return done == count && undelivered == null ? 0 : 1;
    }

    /** A write of the driver, as it is made: shown annotated, counted, and kept for the preview. */
    private void written(byte[] bytes) {
        List<Token> tokens = reader.read(bytes);
        boolean first = true;
        for (Token token : tokens) {
            unexplained.piece(bytes, token, written + token.start, origin);
            if (!transcript.detailed()) continue;
            for (String line : Hex.annotated(bytes, token.start, token.listedEnd(), token.listedEnd() < token.end, HEX_COLUMNS,
                    token.meaning())) {
                transcript.detail((first ? "  write " : "        ") + line);
                first = false;
            }
        }
        if (judged() && !told) keepStart(bytes);
        written += bytes.length;
        if (preview != null && language == null) undrawn.add(tokens);
    }

    /** Keeps the bytes of a write that fall within the first ones sent; tells their language once there are enough. */
    private void keepStart(byte[] bytes) {
        if (start == null) start = new byte[PrinterLanguages.SAMPLE];
        int n = Math.min(bytes.length, PrinterLanguages.SAMPLE - kept);
        System.arraycopy(bytes, 0, start, kept, n);
        kept += n;
        if (kept == PrinterLanguages.SAMPLE) tell();
    }

    private void tell() {
        told = true;
        language = start == null ? null : PrinterLanguages.of(start, kept);
        if (language != null) undrawn.clear();
    }

    /**
     * Draws the writes made since the last call, once their language is told (last: the
     * run's writes are all made). Called between the driver's calls, not within its write:
     * drawing a sheet is no work for the driver to wait on, and nothing the drawing does
     * can reach the driver's request.
     */
    private void draw(boolean last) {
        if (judged() && !told) {
            if (!last) return;
            tell();
        }
        for (List<Token> tokens : undrawn) tokens.forEach(preview::print);
        undrawn.clear();
    }

    private void progress(int done, int total) {
        if (total < PROGRESS_FROM) return;
        int step = (total + PROGRESS_STEPS - 1) / PROGRESS_STEPS;
        if (done % step == 0 || done == total) {
            transcript.flush();
            err.println("progress: " + done + "/" + total + " requests");
        }
    }
}
