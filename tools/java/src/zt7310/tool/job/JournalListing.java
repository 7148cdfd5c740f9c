package zt7310.tool.job;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome.Result;
import com.vemo.qz.qzm.ui.device.Zt7310Journal;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;

/**
 * The jobs of a line port's journal, as the port's own reader reads it (a job with a start
 * and no end is unknown), listed for a person as a table or for a program as JSON Lines.
 */
public final class JournalListing {
    private static final String[] HEADINGS = {"job", "started", "line", "outcome", "sent", "taken", "spooler", "reference",
        "reason"};
    /** The columns whose numbers are aligned to the right. */
    private static final boolean[] RIGHT = {true, false, false, false, true, true, true, false, false};

    private final String shown;
    private final List<Zt7310Journal.Entry> all;
    private final List<Zt7310Journal.Entry> listed = new ArrayList<>();
    private final boolean unknownOnly;

    private JournalListing(String shown, List<Zt7310Journal.Entry> all, boolean unknownOnly) {
        this.shown = shown;
        this.all = all;
        this.unknownOnly = unknownOnly;
        for (Zt7310Journal.Entry entry : all) {
            if (!unknownOnly || entry.finalResult() == Result.UNKNOWN) listed.add(entry);
        }
    }

    /** unknownOnly: list only the jobs whose outcome is unknown. */
    public static JournalListing read(Path file, String shown, boolean unknownOnly) {
        try {
            // The reader takes a missing journal for an empty one; a name mistyped is not that.
            if (!Files.exists(file)) throw new NoSuchFileException(file.toString());
            if (Files.isDirectory(file)) throw ToolError.unusable("cannot read the journal " + shown + ": a folder");
            return new JournalListing(shown, Zt7310Journal.read(file), unknownOnly);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read the journal " + shown + ": " + Failure.reason(e));
        }
    }

    /** A table, one job a row, and a line that counts the jobs by outcome. */
    public void table(PrintStream out) {
        List<String[]> rows = new ArrayList<>();
        rows.add(HEADINGS);
        for (Zt7310Journal.Entry entry : listed) rows.add(row(entry));
        int[] widths = new int[HEADINGS.length];
        for (String[] row : rows) {
            for (int i = 0; i < row.length; i++) widths[i] = Math.max(widths[i], row[i].length());
        }
        if (!listed.isEmpty()) {
            for (String[] row : rows) out.println(line(row, widths));
        }
        out.println(summary());
    }

    private static String[] row(Zt7310Journal.Entry entry) {
        boolean ended = entry.ended() != null;
        return new String[] {Long.toString(entry.job()), orDash(entry.started()), orDash(entry.line()), outcome(entry),
            ended ? Long.toString(entry.sent()) : "?", ended ? Long.toString(entry.taken()) : "?",
            entry.spoolerJob() == 0 ? "-" : Long.toString(entry.spoolerJob()), orDash(entry.reference()),
            orDash(reason(entry))};
    }

    /** The outcome as last known, and how it became known when not by the job's end. */
    private static String outcome(Zt7310Journal.Entry entry) {
        if (entry.resolution() != null) return entry.finalResult().words() + " (resolved)";
        // A watch that learnt nothing leaves the job as its end record has it.
        if (entry.settledResult() != null && entry.settledResult() != Result.UNKNOWN) {
            return entry.finalResult().words() + " (settled)";
        }
        return entry.result().words();
    }

    private static String reason(Zt7310Journal.Entry entry) {
        if (entry.resolution() != null) return "resolved " + entry.resolution() + "; at the end: " + entry.reason();
        if (entry.settledResult() != null && entry.settledResult() != Result.UNKNOWN) {
            return entry.settledReason() + "; at the end: " + entry.reason();
        }
        return entry.reason();
    }

    private static String line(String[] row, int[] widths) {
        StringBuilder line = new StringBuilder();
        for (int i = 0; i < row.length; i++) {
            if (i > 0) line.append("  ");
            String pad = " ".repeat(widths[i] - row[i].length());
            if (i == row.length - 1) {
                line.append(row[i]);
            } else {
                line.append(RIGHT[i] ? pad + row[i] : row[i] + pad);
            }
        }
        return line.toString();
    }

    private String summary() {
        int[] counts = new int[Result.values().length];
        for (Zt7310Journal.Entry entry : all) counts[entry.finalResult().ordinal()]++;
        int unknown = counts[Result.UNKNOWN.ordinal()];
        String jobs = all.size() + (all.size() == 1 ? " job" : " jobs");
        if (unknownOnly) {
            if (unknown == 0) return "journal " + shown + ": no job to check (" + jobs + ")";
            return String.format(Locale.ROOT, "journal %s: %d of %s to check: look at the paper before printing %s again",
                    shown, unknown, jobs, unknown == 1 ? "it" : "them");
        }
        return String.format(Locale.ROOT, "journal %s: %s; %d delivered, %d not printed, %d unknown%s", shown, jobs,
                counts[Result.DELIVERED.ordinal()], counts[Result.NOT_PRINTED.ordinal()], unknown,
                unknown == 0 ? "" : ": check the paper before printing " + (unknown == 1 ? "it" : "them") + " again");
    }

    /** Each job as a JSON object on a line; what a job without an end lacks is null. */
    public void json(PrintStream out) {
        for (Zt7310Journal.Entry entry : listed) {
            boolean ended = entry.ended() != null;
            out.println("{\"job\":" + entry.job() + ",\"started\":" + quoted(entry.started()) + ",\"ended\":"
                    + quoted(entry.ended()) + ",\"line\":" + quoted(entry.line()) + ",\"outcome\":"
                    + quoted(entry.result().words()) + ",\"reason\":" + quoted(entry.reason()) + ",\"sent\":"
                    + (ended ? Long.toString(entry.sent()) : "null") + ",\"taken\":"
                    + (ended ? Long.toString(entry.taken()) : "null") + ",\"sha256\":" + quoted(entry.sha256())
                    + ",\"spoolerJob\":" + entry.spoolerJob() + ",\"reference\":" + quoted(entry.reference())
                    + ",\"settled\":" + quoted(entry.settledResult() == null ? null : entry.settledResult().words())
                    + ",\"settledReason\":" + quoted(entry.settledReason()) + ",\"resolution\":"
                    + quoted(entry.resolution()) + ",\"finalOutcome\":" + quoted(entry.finalResult().words()) + "}");
        }
    }

    /** A cell of the table: on one line, whatever the file holds. */
    private static String orDash(String text) {
        return text == null ? "-" : text.replaceAll("\\p{Cntrl}", " ");
    }

    private static String quoted(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20 || c == 0x2028 || c == 0x2029) {
                out.append(String.format(Locale.ROOT, "\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
