package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310;
import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The driver called from several threads at once, as a desk application does from its UI
 * thread and its workers: requests stay whole, loads, opens and closes fall between them,
 * and release from another thread ends a wait on the printer.
 */
class ThreadsTest {
    // More for a longer run: -Dzt7310.requestsPerThread=20000.
    private static final int REQUESTS_PER_THREAD = Integer.getInteger("zt7310.requestsPerThread", 2_000);

    /**
     * Requests whose bytes do not depend on where the head stands (each starts with CR),
     * so that each sends the same writes however the threads take turns.
     */
    private static final String[][] REQUESTS = {
        {"CR BOLDFONT CPI 12 ABSCOL 5 NOBOLDFONT", "AMOUNT $1.00"},
        {"CR DUWIDTH LPI 30 ABSCOL 10 NODUWIDTH", "B$2"},
        {"CR COMPRESS NORMFONT", "a longer line of text without a currency sign"},
        {"CR DUHEIGHT RLTROW 2 NODUHEIGHT", "$$$"},
    };

    @BeforeAll
    static void writeConfiguration() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
    }

    /** Records every write with the name of the thread that made it. */
    static final class SharedPort implements Zt7310Port {
        final List<String> writes = Collections.synchronizedList(new ArrayList<>());

        @Override public int getVersion(byte[] buffer) { return 0; }
        @Override public int getInformation(byte[] buffer) { return 0; }
        @Override public byte open(byte port) { return 0; }
        @Override public int close(byte port) { return 0; }
        @Override public int clear(byte port) { return 0; }
        @Override public int read(byte port, byte[] buffer, int offset, int length) { return 0; }
        @Override public int getPTermsStatus(byte port, int query) { return 0; }

        @Override
        public int write(byte port, byte[] data, int length) {
            writes.add(Thread.currentThread().getName() + ": " + Bytes.hex(Arrays.copyOf(data, length)));
            return length;
        }
    }

    /** The writes of one request when it runs alone. */
    private static List<String> writesAlone(Zt7310 driver, String[] request) {
        RecordingPort port = new RecordingPort();
        assertEquals(0, driver.initialize(port, (byte) 0, 0));
        assertEquals(0, driver.execute(Bytes.ascii(request[0]), Bytes.ascii(request[1]), 0, null, null));
        return port.writtenHex();
    }

    @Test
    @Timeout(value = 300, unit = TimeUnit.SECONDS)
    void requestsFromManyThreadsStayWhole() throws Exception {
        Zt7310 driver = new Zt7310();
        assertEquals(0, driver.readCfg(Bytes.ascii("TEST")));
        List<List<String>> alone = new ArrayList<>();
        for (String[] request : REQUESTS) alone.add(writesAlone(driver, request));

        SharedPort port = new SharedPort();
        assertEquals(0, driver.initialize(port, (byte) 0, 0));
        AtomicBoolean done = new AtomicBoolean(false);
        List<Thread> printers = new ArrayList<>();
        List<Throwable> failures = Collections.synchronizedList(new ArrayList<>());
        CountDownLatch start = new CountDownLatch(1);
        for (int t = 0; t < REQUESTS.length; t++) {
            String[] request = REQUESTS[t];
            Thread printer = new Thread(() -> {
                try {
                    start.await();
                    for (int i = 0; i < REQUESTS_PER_THREAD; i++) {
                        int result = driver.execute(Bytes.ascii(request[0]), Bytes.ascii(request[1]), 0, null, null);
                        if (result != 0) throw new AssertionError("request answered " + result);
                    }
                } catch (Throwable failure) {
                    failures.add(failure);
                }
            }, "printer-" + t);
            printers.add(printer);
            printer.start();
        }
        // Meanwhile the section is loaded anew and the port opened and closed, over and over.
        Thread other = new Thread(() -> {
            try {
                start.await();
                while (!done.get()) {
                    if (driver.readCfg(Bytes.ascii("TEST")) != 0) throw new AssertionError("readCfg failed");
                    if (driver.deviceOpen() != 0) throw new AssertionError("deviceOpen failed");
                    if (driver.deviceClose() != 0) throw new AssertionError("deviceClose failed");
                }
            } catch (Throwable failure) {
                failures.add(failure);
            }
        }, "loader");
        other.start();
        start.countDown();
        for (Thread printer : printers) printer.join();
        done.set(true);
        other.join();
        assertEquals(Collections.emptyList(), failures);

        // Cut the writes into runs of one thread each: every run must be whole requests of
        // that thread, each exactly as the request writes alone.
        List<String> writes = new ArrayList<>(port.writes);
        int expectedTotal = 0;
        for (List<String> one : alone) expectedTotal += one.size() * REQUESTS_PER_THREAD;
        assertEquals(expectedTotal, writes.size());
        int at = 0;
        while (at < writes.size()) {
            String thread = writes.get(at).substring(0, writes.get(at).indexOf(':'));
            List<String> request = alone.get(Integer.parseInt(thread.substring("printer-".length())));
            for (int i = 0; i < request.size(); i++, at++) {
                assertEquals(thread + ": " + request.get(i), writes.get(at), "write " + at);
            }
        }
    }

    /** Answers every status question "not ready": INIT and INP wait until cancelled. */
    static final class NeverReadyPort extends RecordingPort {
        final CountDownLatch asked = new CountDownLatch(1);

        @Override
        public int getPTermsStatus(byte port, int query) {
            super.getPTermsStatus(port, query);
            if (query == 100) asked.countDown();
            return query == 100 ? -1 : 0;
        }
    }

    @ParameterizedTest(name = "release from another thread ends a wait in {0}")
    @ValueSource(strings = {"INP", "INIT"})
    @Timeout(value = 30, unit = TimeUnit.SECONDS)
    void releaseFromAnotherThreadEndsAWait(String keyword) throws Exception {
        Zt7310 driver = new Zt7310();
        assertEquals(0, driver.readCfg(Bytes.ascii("TEST")));
        NeverReadyPort port = new NeverReadyPort();
        assertEquals(0, driver.initialize(port, (byte) 0, 0));
        ExecutorService waiter = Executors.newSingleThreadExecutor();
        try {
            Future<Integer> result = waiter.submit(() -> driver.execute(Bytes.ascii(keyword), Bytes.ascii("never"),
                    0, null, null));
            assertTrue(port.asked.await(10, TimeUnit.SECONDS), "the request never asked the status");
            Thread.sleep(400);  // well into the wait
            assertFalse(result.isDone());

            long started = System.nanoTime();
            assertEquals(0, driver.release());
            long releaseMillis = (System.nanoTime() - started) / 1_000_000;
            assertEquals(Zt7310.NO_PORT, (int) result.get(1, TimeUnit.SECONDS));
            assertTrue(releaseMillis < 1000, "release took " + releaseMillis + " ms");
            // The text of the cancelled request was never sent.
            assertFalse(port.writtenHex().contains(Bytes.hex(Bytes.ascii("never"))));
        } finally {
            waiter.shutdownNow();
        }
        // The driver works on with a new port.
        RecordingPort next = new RecordingPort();
        assertEquals(0, driver.initialize(next, (byte) 0, 0));
        assertEquals(0, driver.execute(Bytes.ascii("INP BOLDFONT"), Bytes.ascii("A"), 0, null, null));
        assertEquals(Arrays.asList("1B 45", "41"), next.writtenHex());
    }
}
