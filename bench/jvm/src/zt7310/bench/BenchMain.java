package zt7310.bench;

import java.lang.management.ManagementFactory;
import java.util.List;
import java.util.Locale;

/**
 * Measures execute against its floor and a pure-Java writer, and readCfg against a plain
 * read, and prints the results as Markdown tables. Runs in a working directory of its own:
 * it writes etc/Zt7310Driver.ini there. Exits with 3 when execute misses its target (not
 * with --quick, which only proves that everything runs); readCfg's figures carry none.
 */
public final class BenchMain {
    /** The most execute may take over its floor; the 30-keyword request has a target of its own. */
    static final double EXECUTE_TARGET = 1.25;
    static final double KEYWORDS_TARGET = 1.35;
    static final String SECTION = "BENCH";

    private BenchMain() {}

    public static void main(String[] args) throws Exception {
        Locale.setDefault(Locale.ROOT);
        Settings settings = Settings.parse(args);
        System.out.printf("JVM: %s %s; flags: %s%n", System.getProperty("java.vm.name"),
                System.getProperty("java.runtime.version"),
                String.join(" ", ManagementFactory.getRuntimeMXBean().getInputArguments()));

        ConfigFiles.writeSection(SECTION);
        List<ExecuteBench.Row> requests = new ExecuteBench(settings).run(SECTION);
        List<ReadCfgBench.Row> loads =
                settings.only.isEmpty() ? new ReadCfgBench(settings).run() : new java.util.ArrayList<>();

        boolean met = printRequests(requests, settings);
        printLoads(loads, settings);
        met &= printJournal(settings);
        System.out.println();
        if (settings.quick) {
            System.out.println("(--quick: no target is checked)");
        } else {
            System.out.println(met ? "execute target: met." : "execute target: MISSED (see the table above).");
        }
        System.exit(met || settings.quick ? 0 : 3);
    }

    private static boolean printRequests(List<ExecuteBench.Row> rows, Settings settings) {
        System.out.printf("%n### execute against its floor and a pure-Java writer (CPU time, %d rounds)%n%n",
                settings.rounds);
        System.out.println("| request | writes | bytes | floor µs | execute µs | execute ÷ floor [IQR] | target"
                + " | met | Java writer µs | execute ÷ Java writer [IQR] |");
        System.out.println("|---|--:|--:|--:|--:|--:|--:|:-:|--:|--:|");
        boolean met = true;
        for (ExecuteBench.Row row : rows) {
            Request request = row.request;
            boolean ok = !request.targeted() || row.overFloor.median <= request.target;
            met &= ok;
            System.out.printf("| %s | %d | %d | %s | %s | %s | %s | %s | %s | %s |%n", request.name,
                    row.plan.writes.length, row.plan.byteCount(), micros(row.floorNanos.median),
                    micros(row.executeNanos.median), ratio(row.overFloor),
                    request.targeted() ? "≤ " + request.target : "—", !request.targeted() ? "—" : ok ? "yes" : "NO",
                    micros(row.javaNanos.median), ratio(row.overJava));
        }
        return met;
    }

    private static void printLoads(List<ReadCfgBench.Row> rows, Settings settings) {
        System.out.printf("%n### readCfg of the last section against a plain line-by-line read (CPU time, %d rounds)%n%n",
                settings.readRounds);
        System.out.println("| lines | plain read ms | readCfg ms | readCfg ÷ plain read [IQR] | plain read ns/line"
                + " | readCfg ns/line |");
        System.out.println("|--:|--:|--:|--:|--:|--:|");
        for (ReadCfgBench.Row row : rows) {
            System.out.printf("| %,d | %.3f | %.3f | %s | %.1f | %.1f |%n", row.lines, row.plainNanos.median / 1e6,
                    row.loadNanos.median / 1e6, ratio(row.overPlain), row.plainNanos.median / row.lines,
                    row.loadNanos.median / row.lines);
        }
    }

    private static boolean printJournal(Settings settings) throws java.io.IOException {
        int jobs = settings.quick ? 20 : 300;
        int rounds = settings.quick ? 1 : 7;
        double[] result = new JournalBench(jobs, rounds).run();
        double journal = result[1] - result[0];
        boolean met = journal <= JournalBench.TARGET * result[2];
        System.out.printf("%n### a line port's journal against its floor, two synced appends (wall time, %d jobs x %d"
                + " rounds)%n%n", jobs, rounds);
        System.out.println("| job without journal ms | with journal ms | journal ms | floor ms | journal ÷ floor | target"
                + " | met |");
        System.out.println("|--:|--:|--:|--:|--:|--:|:-:|");
        System.out.printf("| %.3f | %.3f | %.3f | %.3f | %.2f | ≤ %.1f | %s |%n", result[0], result[1], journal, result[2],
                journal / result[2], JournalBench.TARGET, met ? "yes" : "NO");
        return met || settings.quick;
    }

    private static String micros(double nanos) {
        return String.format("%.3f", nanos / 1000);
    }

    private static String ratio(Summary summary) {
        return String.format("%.3f [%.3f–%.3f]", summary.median, summary.lowerQuartile, summary.upperQuartile);
    }
}
