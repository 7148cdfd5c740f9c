package zt7310.tool.reading;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import zt7310.tool.common.Hex;

/**
 * The bytes of a job that the section does not explain (the printer can only guess at
 * them): how many, and where the first runs of them stand, so that a wrong section or a
 * stray byte is told after the job and not only in the hex.
 */
public final class Unexplained {
    private static final int RUNS_SHOWN = 3;
    private static final int BYTES_SHOWN = 16;

    /** Consecutive unexplained bytes: where they start in the job, and the first of them. */
    private static final class Run {
        final long start;
        final String origin;
        long length;
        byte[] first = new byte[0];

        Run(long start, String origin) {
            this.start = start;
            this.origin = origin;
        }

        void add(byte[] bytes, int from, int to) {
            int kept = Math.min(to - from, BYTES_SHOWN - first.length);
            if (kept > 0) {
                int length = first.length;
                first = Arrays.copyOf(first, length + kept);
                System.arraycopy(bytes, from, first, length, kept);
            }
            this.length += to - from;
        }
    }

    private final List<Run> runs = new ArrayList<>();
    private long count;
    private boolean more;

    /**
     * A piece of the job: at, where it starts in the job's bytes; origin, what sent it
     * ("request 3"), or null.
     */
    public void piece(byte[] bytes, Token token, long at, String origin) {
        if (token.effect != Effect.UNEXPLAINED) return;
        count += token.end - token.start;
        Run last = runs.isEmpty() ? null : runs.get(runs.size() - 1);
        if (last == null || last.start + last.length != at || (origin != null && !origin.equals(last.origin))) {
            if (runs.size() == RUNS_SHOWN) {
                more = true;
                return;
            }
            last = new Run(at, origin);
            runs.add(last);
        }
        last.add(bytes, token.start, token.end);
    }

    public long count() {
        return count;
    }

    /**
     * One line such as "3 bytes the section does not explain: at byte 40 (request 2) 07,
     * at byte 97 (request 5) FF FE"; null when there are none.
     */
    public String summary() {
        if (count == 0) return null;
        StringBuilder line = new StringBuilder().append(count).append(count == 1 ? " byte" : " bytes")
                .append(" the section does not explain: ");
        for (int i = 0; i < runs.size(); i++) {
            Run run = runs.get(i);
            line.append(i == 0 ? "" : ", ").append("at byte ").append(run.start)
                    .append(run.origin == null ? "" : " (" + run.origin + ")").append(' ').append(Hex.of(run.first));
            if (run.length > run.first.length) line.append(" ... (").append(run.length).append(" bytes)");
        }
        if (more) line.append(", ...");
        return line.toString();
    }
}
