package zt7310.bench;

import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * What the journal costs a job: jobs of one passbook entry through a line port to a
 * printer device that is a plain file, with and without a journal, in wall time, against
 * its floor: two records of a job's size appended to a file and synced each, the journal's
 * least (a start synced before the first byte, an end before close answers). Its main also
 * runs it alone, against any release's jar.
 */
final class JournalBench {
    /** A passbook entry's worth of bytes. */
    private static final byte[] ENTRY = new byte[160];

    private final int jobs;
    private final int rounds;

    JournalBench(int jobs, int rounds) {
        this.jobs = jobs;
        this.rounds = rounds;
        Arrays.fill(ENTRY, (byte) 'E');
    }

    /** The journal's target: its cost a job over the floor's. */
    static final double TARGET = 1.5;

    /** Median milliseconds a job: without a journal, with one, and the two syncs' floor. */
    double[] run() throws IOException {
        Path folder = Files.createTempDirectory("zt7310-journal-bench");
        try {
            double[] plain = new double[rounds];
            double[] journaled = new double[rounds];
            double[] floor = new double[rounds];
            for (int round = 0; round < rounds; round++) {
                plain[round] = perJob(folder, round, false);
                journaled[round] = perJob(folder, round, true);
                floor[round] = twoSyncs(folder, round);
            }
            return new double[] {median(plain), median(journaled), median(floor)};
        } finally {
            try (var files = Files.walk(folder)) {
                files.sorted(java.util.Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
            }
        }
    }

    private double perJob(Path folder, int round, boolean journal) throws IOException {
        Path printer = folder.resolve("printer-" + round + (journal ? "-j" : ""));
        Files.createFile(printer);
        try (Zt7310LinePort port = Zt7310LinePort.printer(printer.toString())) {
            if (journal) port.journal(folder.resolve("journal-" + round + ".jsonl"));
            long started = System.nanoTime();
            for (int job = 0; job < jobs; job++) {
                if (port.open((byte) 1) != 0) throw new IOException(port.lastFailure());
                port.write((byte) 1, ENTRY, ENTRY.length);
                if (port.close((byte) 1) != 0) throw new IOException(port.lastFailure());
            }
            return (System.nanoTime() - started) / 1e6 / jobs;
        }
    }

    private double twoSyncs(Path folder, int round) throws IOException {
        byte[] start = new byte[120];
        byte[] end = new byte[260];
        try (java.io.RandomAccessFile file = new java.io.RandomAccessFile(folder.resolve("floor-" + round).toFile(),
                "rw")) {
            long started = System.nanoTime();
            for (int job = 0; job < jobs; job++) {
                file.write(start);
                file.getFD().sync();
                file.write(end);
                file.getFD().sync();
            }
            return (System.nanoTime() - started) / 1e6 / jobs;
        }
    }

    private static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        return sorted[sorted.length / 2];
    }

    /** JOBS ROUNDS: prints the two medians and the journal's cost a job. */
    public static void main(String[] args) throws IOException {
        int jobs = args.length > 0 ? Integer.parseInt(args[0]) : 200;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 5;
        double[] result = new JournalBench(jobs, rounds).run();
        System.out.printf("%d jobs x %d rounds: %.3f ms a job without a journal, %.3f ms with one; the journal %.3f ms,"
                + " its floor (two syncs) %.3f ms%n", jobs, rounds, result[0], result[1], result[1] - result[0], result[2]);
    }
}
