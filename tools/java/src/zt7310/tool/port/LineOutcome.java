package zt7310.tool.port;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome.Result;

/**
 * How the tool reports a printer line's job that was not delivered: in words that say
 * what to do next, and in an exit status of its own, so that a script can tell a job it
 * may send again from one whose paper must be looked at first.
 */
public final class LineOutcome {
    /** Exit status: nothing of the job can reach paper; running it again is safe. */
    public static final int NOT_PRINTED = 4;
    /** Exit status: some of the job may be on paper; look before running it again. */
    public static final int UNKNOWN = 5;

    private LineOutcome() {}

    public static String words(Result result) {
        switch (result) {
            case DELIVERED: return "delivered";
            case NOT_PRINTED: return "not printed: safe to print again";
            default: return "unknown: check the paper before printing again";
        }
    }

    /** The exit status of a run whose job ended so. */
    public static int status(Result result) {
        switch (result) {
            case DELIVERED: return 0;
            case NOT_PRINTED: return NOT_PRINTED;
            default: return UNKNOWN;
        }
    }
}
