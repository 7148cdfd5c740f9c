package zt7310.bench;

import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;

/**
 * Times arms in alternating batches: in every round each arm runs one batch of the same
 * size, in forward order in even rounds and in reverse order in odd ones, so that a slow
 * spell of the machine falls on all arms of a round alike and no arm always goes first.
 * Per round, each arm's time per request; ratios are taken within a round.
 *
 * <p>Time is the measuring thread's CPU time: on a machine shared with other work, the
 * spells in which the thread waits for a core would otherwise land in random batches.
 */
final class Alternation {
    private static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();

    private Alternation() {}

    static {
        if (!THREADS.isCurrentThreadCpuTimeSupported()) throw new IllegalStateException("no thread CPU time here");
        THREADS.setThreadCpuTimeEnabled(true);
    }

    static long cpuNanos() {
        return THREADS.getCurrentThreadCpuTime();
    }

    /** Runs every arm for about nanos in all, alternating, so that the JIT settles. */
    static void warmUp(Arm[] arms, long nanos) {
        int batch = 1;
        long start = System.nanoTime();
        while (System.nanoTime() - start < nanos) {
            for (Arm arm : arms) check(arm, batch);
            if (batch < 1024) batch *= 2;
        }
    }

    /** A batch size that makes the first arm's batch last about nanos. */
    static int batchSize(Arm reference, long nanos) {
        int times = 1;
        for (;;) {
            long start = cpuNanos();
            check(reference, times);
            long elapsed = cpuNanos() - start;
            if (elapsed >= nanos / 4 || times >= 1 << 24) {
                return (int) Math.max(1, Math.min(1L << 24, times * nanos / Math.max(1, elapsed)));
            }
            times *= 2;
        }
    }

    /** nanosPerRequest[arm][round]. */
    static double[][] measure(Arm[] arms, int batch, int rounds) {
        double[][] nanosPerRequest = new double[arms.length][rounds];
        for (int round = 0; round < rounds; round++) {
            for (int k = 0; k < arms.length; k++) {
                int arm = round % 2 == 0 ? k : arms.length - 1 - k;
                long start = cpuNanos();
                check(arms[arm], batch);
                nanosPerRequest[arm][round] = (double) (cpuNanos() - start) / batch;
            }
        }
        return nanosPerRequest;
    }

    static double[] ratios(double[] numerator, double[] denominator) {
        double[] ratios = new double[numerator.length];
        for (int i = 0; i < ratios.length; i++) ratios[i] = numerator[i] / denominator[i];
        return ratios;
    }

    private static void check(Arm arm, int times) {
        long answer = arm.run(times);
        if (answer != arm.expected(times)) {
            throw new IllegalStateException(arm.name + " answered " + answer + " for " + times + " runs, not "
                    + arm.expected(times));
        }
    }
}
