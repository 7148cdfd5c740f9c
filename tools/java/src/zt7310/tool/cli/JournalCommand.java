package zt7310.tool.cli;

import com.vemo.qz.qzm.ui.device.Zt7310Journal;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import picocli.CommandLine.Command;
import picocli.CommandLine.Option;
import picocli.CommandLine.Parameters;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.job.JournalListing;

/** journal: the jobs a printer line's journal holds, for a person or a program; checking and closing them out. */
@Command(name = "journal", description = {"list the jobs of a journal that --journal kept, one a row: number, start,",
    "line, outcome, bytes sent and taken, spooler job, reference, reason; a job without an end is unknown.",
    "journal FILE resolve JOB printed|not-printed records a person's decision on an unknown job"})
final class JournalCommand implements ToolCommand {
    /** Exit status of --verify: a line was changed, removed or moved. */
    static final int CHAIN_BROKEN = 6;
    /** Exit status of --verify: the journal ends in a record cut short. */
    static final int ENDS_CUT = 7;

    @Parameters(index = "0", paramLabel = "FILE", description = "the journal")
    String file;

    @Parameters(index = "1..*", arity = "0..3", paramLabel = "resolve JOB DECISION",
            description = "resolve JOB printed|not-printed: the job is on the paper, or not")
    List<String> action = new ArrayList<>();

    @Option(names = "--unknown", description = "only the jobs whose outcome is still unknown: the paper to check")
    boolean unknown;

    @Option(names = "--json", description = "each job as a JSON object on a line of its own")
    boolean json;

    @Option(names = "--verify", description = "check that no line was changed, removed or moved since it was"
            + " written (exit " + CHAIN_BROKEN + " where the chain breaks, " + ENDS_CUT + " when the file ends in a cut record)")
    boolean verify;

    @Option(names = "--preview", arity = "2", paramLabel = "JOB OUT", description = "draw what job JOB sent to the"
            + " printer, as the preview draws a capture (OUT.pdf or OUT.png)")
    List<String> preview;

    @Option(names = "--by", paramLabel = "NAME", description = "with resolve: who looked at the paper")
    String by;

    @Option(names = "--note", paramLabel = "TEXT", description = "with resolve: what they saw")
    String note;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) throws InterruptedException {
        Path journal = workspace.resolve(file);
        if (!action.isEmpty()) return resolve(journal, out);
        if (verify) return verify(journal, out);
        if (preview != null) return preview(journal, out, err);
        JournalListing listing = JournalListing.read(journal, file, unknown);
        if (json) {
            listing.json(out);
        } else {
            listing.table(out);
        }
        return 0;
    }

    private int resolve(Path journal, PrintStream out) {
        if (action.size() != 3 || !action.get(0).equals("resolve")) {
            throw ToolError.usage("after the journal give resolve JOB printed|not-printed, not " + String.join(" ", action));
        }
        long job = number(action.get(1));
        String decision = action.get(2);
        if (!decision.equals("printed") && !decision.equals("not-printed")) {
            throw ToolError.usage("the decision is printed or not-printed, not " + decision);
        }
        try {
            Zt7310Journal.resolve(journal, job, decision.equals("printed"), by, note);
        } catch (IOException e) {
            throw ToolError.unusable("cannot resolve job " + job + " of " + file + ": " + Failure.reason(e));
        } catch (IllegalArgumentException e) {
            throw ToolError.unusable(e.getMessage());
        }
        out.println("journal " + file + ": job " + job + " resolved " + decision);
        return 0;
    }

    private int verify(Path journal, PrintStream out) {
        Zt7310Journal.Verification found;
        try {
            found = Zt7310Journal.verify(journal);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read the journal " + file + ": " + Failure.reason(e));
        }
        for (String cut : found.cut()) out.println("journal " + file + ": " + cut);
        out.println("journal " + file + ": " + found);
        switch (found.status()) {
            case BROKEN: return CHAIN_BROKEN;
            case ENDS_CUT: return ENDS_CUT;
            default: return 0;
        }
    }

    private int preview(Path journal, PrintStream out, PrintStream err) throws InterruptedException {
        long job = number(preview.get(0));
        Path capture = null;
        try {
            byte[] bytes = Zt7310Journal.jobBytes(journal, job);
            if (bytes == null) {
                throw ToolError.unusable("the journal " + file + " keeps no bytes of job " + job + ": the job is not in"
                        + " it, or its bytes were let go of once its outcome was known");
            }
            capture = Files.createTempFile("zt7310-job-" + job + "-", ".prn");
            Files.write(capture, bytes);
            return Main.run(new String[] {"preview", capture.toString(), "--preview", preview.get(1)}, out, err);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read job " + job + " of the journal " + file + ": " + Failure.reason(e));
        } finally {
            if (capture != null) {
                try {
                    Files.deleteIfExists(capture);
                } catch (IOException e) {
                    // a temporary file left behind
                }
            }
        }
    }

    private static long number(String text) {
        try {
            long value = Long.parseLong(text);
            if (value > 0) return value;
        } catch (NumberFormatException e) {
            // said below
        }
        throw ToolError.usage("a job is a number from 1, not " + text);
    }
}
