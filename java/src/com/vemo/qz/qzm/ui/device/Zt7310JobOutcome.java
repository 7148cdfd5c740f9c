package com.vemo.qz.qzm.ui.device;

import java.util.Locale;

/**
 * How a job on a {@link Zt7310LinePort} ended: delivered, not printed (printing it again
 * is safe) or unknown (some of it may be on paper: look at the passbook before printing
 * again), with the reason and how far it got. {@link Zt7310LinePort#lastOutcome()} gives
 * the last one; {@code deviceClose} answers its {@link Result#code()}.
 */
public final class Zt7310JobOutcome {
    /** The three ways a job ends. */
    public enum Result {
        /** Confirmed as far as the line can tell (see {@link Zt7310LinePort}). */
        DELIVERED(0, "delivered"),
        /** Nothing of the job can still reach paper: printing it again is safe. */
        NOT_PRINTED(-1, "not printed"),
        /** Some of the job may have reached the printer: look at the paper before printing again. */
        UNKNOWN(-2, "unknown");

        private final int code;
        private final String words;

        Result(int code, String words) {
            this.code = code;
            this.words = words;
        }

        /**
         * The number {@code close} and {@code deviceClose} answer for it.
         *
         * @return 0, -1 or -2
         */
        public int code() {
            return code;
        }

        /**
         * The result as people read it, and as the journal writes it.
         *
         * @return "delivered", "not printed" or "unknown"
         */
        public String words() {
            return words;
        }

        /**
         * The result that a number stands for; any other negative number is unknown.
         *
         * @param code 0, -1 or -2
         * @return the result
         */
        public static Result of(int code) {
            return code == 0 ? DELIVERED : code == -1 ? NOT_PRINTED : UNKNOWN;
        }

        /**
         * The result of its words, as the journal writes them.
         *
         * @param words "delivered", "not printed" or "unknown"
         * @return the result, or null for other words
         */
        public static Result ofWords(String words) {
            for (Result result : values()) {
                if (result.words.equals(words)) {
                    return result;
                }
            }
            return null;
        }
    }

    private final long job;
    private final Result result;
    private final String reason;
    private final long bytesSent;
    private final long bytesTaken;
    private final int spoolerJob;
    private final String reference;

    Zt7310JobOutcome(long job, Result result, String reason, long bytesSent, long bytesTaken, int spoolerJob,
            String reference) {
        this.job = job;
        this.result = result;
        this.reason = reason;
        this.bytesSent = bytesSent;
        this.bytesTaken = bytesTaken;
        this.spoolerJob = spoolerJob;
        this.reference = reference;
    }

    /** The same job with what was learnt of it later: another result and its reason. */
    Zt7310JobOutcome settledAs(Result settled, String why) {
        return new Zt7310JobOutcome(job, settled, why, bytesSent, bytesTaken, spoolerJob, reference);
    }

    /**
     * The job's number: its number in the port's journal, or counted by the port when it
     * keeps none.
     *
     * @return the number, from 1; 0 for an open refused because the journal could not
     *     record the job's start
     */
    public long job() {
        return job;
    }

    /**
     * How the job ended.
     *
     * @return the result
     */
    public Result result() {
        return result;
    }

    /**
     * Why the job was not delivered.
     *
     * @return the reason, or null when delivered
     */
    public String reason() {
        return reason;
    }

    /**
     * The bytes the driver handed the port during the job.
     *
     * @return the count
     */
    public long bytesSent() {
        return bytesSent;
    }

    /**
     * The bytes the line took of them.
     *
     * @return the count
     */
    public long bytesTaken() {
        return bytesTaken;
    }

    /**
     * The spooler's number for the job, for a print queue.
     *
     * @return the number, or 0 for other lines
     */
    public int spoolerJob() {
        return spoolerJob;
    }

    /**
     * The application's own reference for the job, as given to
     * {@link Zt7310LinePort#jobReference(String)} before its open.
     *
     * @return the reference, or null when none was given
     */
    public String reference() {
        return reference;
    }

    /**
     * The outcome as people read it, such as {@code "job 3: not printed: cancelled; ... (12
     * bytes sent, 0 taken)"}.
     *
     * @return the text
     */
    @Override
    public String toString() {
        return String.format(Locale.ROOT, "job %d: %s%s (%d bytes sent, %d taken)", job, result.words(),
                reason == null ? "" : ": " + reason, bytesSent, bytesTaken);
    }
}
