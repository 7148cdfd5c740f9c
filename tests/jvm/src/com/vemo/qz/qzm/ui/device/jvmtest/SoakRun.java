package com.vemo.qz.qzm.ui.device.jvmtest;

import com.vemo.qz.qzm.ui.device.Zt7310;
import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.io.IOException;
import java.lang.management.CompilationMXBean;
import java.lang.management.ManagementFactory;
import java.lang.ref.WeakReference;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The soak itself, run by SoakTest in a JVM of its own whose heap is fixed and touched in
 * advance, so that resident memory moves only with what the native side keeps. Prints
 * one line of figures, "key=value" separated by spaces.
 *
 * <p>Modes: {@code requests N} runs N print requests after a warm-up; {@code cycles N}
 * runs N initialize/execute/release cycles, each with a new port object, after a warm-up.
 */
public final class SoakRun {
    private SoakRun() {}

    /** Counts what it is given and keeps nothing. */
    static final class CountingPort implements Zt7310Port {
        long writes;
        long bytes;

        @Override public int getVersion(byte[] buffer) { return 0; }
        @Override public int getInformation(byte[] buffer) { return 0; }
        @Override public byte open(byte port) { return 0; }
        @Override public int close(byte port) { return 0; }
        @Override public int clear(byte port) { return 0; }
        @Override public int read(byte port, byte[] buffer, int offset, int length) { return 0; }
        @Override public int getPTermsStatus(byte port, int query) { return 0; }

        @Override
        public int write(byte port, byte[] data, int length) {
            writes++;
            bytes += length;
            return length;
        }
    }

    /** A form line by line: positioning, fonts, amounts, an argument error now and then. */
    private static final String[][] REQUESTS = {
        {"PAGELEN 66 ABSROW 3 ABSCOL 10 BOLDFONT", "INVOICE"},
        {"NOBOLDFONT ABSROW 5 ABSCOL 4", "Customer: 0000000000"},
        {"CPI 12 LPI 36 ABSCOL 60", "$1234.56"},
        {"CR LF RLTROW 2 COMPRESS", "Item                      Qty      Amount"},
        {"DUWIDTH ABSCOL 30 NODUWIDTH", "$"},
        {"ABSROW 1", ""},
        {"CPI 1a", "not printed"},
        {"RLTCOL", "not printed"},
    };
    private static final int[] RESULTS = {0, 0, 0, 0, 0, 0, -3, -2};

    private static long residentKiB() throws IOException {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status"), StandardCharsets.ISO_8859_1)) {
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        }
        throw new IOException("no VmRSS in /proc/self/status");
    }

    /**
     * Resident memory once the compiler has finished with the code run so far (its code
     * and working memory would count otherwise) and the garbage is gone.
     */
    private static long settledResidentKiB() throws Exception {
        CompilationMXBean compiler = ManagementFactory.getCompilationMXBean();
        long deadline = System.nanoTime() + 10_000_000_000L;
        for (long spent = -1; spent != compiler.getTotalCompilationTime() && System.nanoTime() < deadline; ) {
            spent = compiler.getTotalCompilationTime();
            Thread.sleep(300);
        }
        for (int i = 0; i < 3; i++) {
            System.gc();
            Thread.sleep(100);
        }
        return residentKiB();
    }

    private static int runRequests(Zt7310 driver, byte[][] commands, byte[][] texts, long count) {
        int failures = 0;
        for (long i = 0; i < count; i++) {
            int k = (int) (i % commands.length);
            if (driver.execute(commands[k], texts[k], 0, null, null) != RESULTS[k]) failures++;
        }
        return failures;
    }

    private static void requests(long count) throws Exception {
        Zt7310 driver = new Zt7310();
        CountingPort port = new CountingPort();
        check(driver.initialize(port, (byte) 0, 0) == 0, "initialize");
        check(driver.readCfg(Bytes.ascii("TEST")) == 0, "readCfg");
        check(driver.deviceOpen() == 0, "deviceOpen");
        byte[][] commands = new byte[REQUESTS.length][];
        byte[][] texts = new byte[REQUESTS.length][];
        for (int k = 0; k < REQUESTS.length; k++) {
            commands[k] = Bytes.ascii(REQUESTS[k][0]);
            texts[k] = Bytes.ascii(REQUESTS[k][1]);
        }
        int failures = runRequests(driver, commands, texts, count / 10);
        long before = settledResidentKiB();
        long writesBefore = port.writes;
        failures += runRequests(driver, commands, texts, count);
        long after = settledResidentKiB();
        check(driver.deviceClose() == 0, "deviceClose");
        check(driver.release() == 0, "release");
        System.out.printf("mode=requests count=%d warmup=%d failures=%d writes=%d rss_before_kib=%d rss_after_kib=%d"
                + " growth_kib=%d%n", count, count / 10, failures, port.writes - writesBefore, before, after,
                after - before);
    }

    /** Runs count cycles, each with a new port; every watchEvery-th port goes into watched. */
    private static void runCycles(Zt7310 driver, long count, int watchEvery, List<WeakReference<CountingPort>> watched) {
        byte[] command = Bytes.ascii("BOLDFONT");
        byte[] text = Bytes.ascii("$1");
        for (long i = 0; i < count; i++) {
            CountingPort port = new CountingPort();
            check(driver.initialize(port, (byte) 0, 0) == 0, "initialize");
            check(driver.execute(command, text, 0, null, null) == 0, "execute");
            check(port.writes == 2, "two writes");
            check(driver.release() == 0, "release");
            if (i % watchEvery == 0) watched.add(new WeakReference<>(port));
        }
    }

    private static void cycles(long count) throws Exception {
        Zt7310 driver = new Zt7310();
        check(driver.readCfg(Bytes.ascii("TEST")) == 0, "readCfg");
        // Cycles are cheap: warm up with as many as are measured.
        List<WeakReference<CountingPort>> watched = new ArrayList<>();
        runCycles(driver, count, 100, watched);
        watched.clear();
        long before = settledResidentKiB();
        // Every released port must be collectable: a sample of them is watched.
        runCycles(driver, count, 100, watched);
        long after = settledResidentKiB();
        long uncollected = watched.stream().filter(port -> port.get() != null).count();
        System.out.printf("mode=cycles count=%d warmup=%d watched=%d uncollected=%d rss_before_kib=%d"
                + " rss_after_kib=%d growth_kib=%d%n", count, count, watched.size(), uncollected, before, after,
                after - before);
    }

    private static void check(boolean condition, String what) {
        if (!condition) throw new IllegalStateException("soak: " + what + " failed");
    }

    public static void main(String[] args) throws Exception {
        long count = Long.parseLong(args[1]);
        if (args[0].equals("requests")) requests(count);
        else if (args[0].equals("cycles")) cycles(count);
        else throw new IllegalArgumentException("mode: requests or cycles");
    }
}
