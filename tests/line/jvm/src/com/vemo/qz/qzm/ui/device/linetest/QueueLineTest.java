package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.Bytes;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import com.vemo.qz.qzm.ui.device.jvmtest.Driver;
import zt7310.testsupport.PrivateSpooler;
import java.nio.file.Path;
import java.time.Duration;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * Zt7310LinePort.queue through a private cupsd, whose raw queue prints to the tool's
 * virtual printer (./zt7310 serve), bound to the real driver under JNI checking.
 */
@Timeout(value = 180, unit = TimeUnit.SECONDS)
class QueueLineTest {
    private static final Driver driver = new Driver();
    private static final String QUEUE = "passbook";

    @TempDir static Path folder;
    private static ServedPrinter printer;
    private static PrivateSpooler spooler;
    private static int jobsSent;
    private Zt7310LinePort port;

    @BeforeAll
    static void start() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
        printer = ServedPrinter.start(folder, ConfigFile.PATH.toAbsolutePath(), "TEST");
        spooler = PrivateSpooler.start();
        spooler.addRawQueue(QUEUE, "socket://127.0.0.1:" + printer.port);
    }

    @AfterAll
    static void stopPeers() {
        if (spooler != null) spooler.close();
        if (printer != null) printer.close();
    }

    @AfterEach
    void stop() throws Exception {
        driver.native_.release();
        if (port != null) port.close();
        // Every test leaves the queue ready and empty.
        spooler.run("cupsenable", QUEUE);
        spooler.run("cupsaccept", QUEUE);
        spooler.run("cancel", "-a", QUEUE);
    }

    private Zt7310LinePort bind(int writeTimeoutMillis) {
        port = Zt7310LinePort.queue(QUEUE, spooler.server).writeTimeout(writeTimeoutMillis);
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        return port;
    }

    @Test
    void aJobThroughTheQueueReachesThePrinterWhole() throws Exception {
        bind(30_000);
        assertEquals("print queue " + QUEUE + " at " + spooler.server, port.toString());
        byte[] text = new byte[4000];
        for (int i = 0; i < text.length; i++) text[i] = (byte) (i % 255 + 1 == '$' ? 'x' : i % 255 + 1);

        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("INP BOLDFONT", "A\nB"));
        assertTrue(port.lastStatus().startsWith("queue "), port.lastStatus());
        assertTrue(port.lastStatus().endsWith(": ready"), port.lastStatus());
        assertEquals(0, driver.run("RLTROW 2 NORMFONT", text));
        assertEquals(0, driver.native_.deviceClose(), () -> port.lastFailure() + "\n" + spooler.log());
        assertNull(port.lastFailure());
        jobsSent++;

        byte[] expected = concat(Bytes.fromHex("1B 45 41 0A 42 0D 0A 0A 1B 46"), text);
        assertEquals(Bytes.hex(expected), Bytes.hex(printer.job(jobsSent, expected.length, Duration.ofSeconds(60))));
    }

    @Test
    void theStatusFollowsTheQueue() throws Exception {
        bind(10_000);
        assertEquals(0, port.getPTermsStatus((byte) 1, 100), port.lastStatus());

        spooler.run("cupsdisable", QUEUE);
        assertEquals(-1, port.getPTermsStatus((byte) 1, 100));
        assertTrue(port.lastStatus().startsWith("queue stopped (paused"), port.lastStatus());
        System.out.println("a disabled queue: " + port.lastStatus());
        assertEquals(-1, port.getPTermsStatus((byte) 1, 101));
        spooler.run("cupsenable", QUEUE);
        assertEquals(0, port.getPTermsStatus((byte) 1, 100), port.lastStatus());

        spooler.run("cupsreject", QUEUE);
        assertEquals(-1, port.getPTermsStatus((byte) 1, 101));
        assertTrue(port.lastStatus().endsWith(": not ready: not accepting jobs"), port.lastStatus());
        spooler.run("cupsaccept", QUEUE);
        assertEquals(0, port.getPTermsStatus((byte) 1, 101), port.lastStatus());
    }

    /** The next job the printer receives; none that was withdrawn may come before it. */
    private void printsNext(String command, String text, byte[] expected) throws Exception {
        assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
        assertEquals(0, driver.run(command, text));
        assertEquals(0, driver.native_.deviceClose(), () -> port.lastFailure() + "\n" + spooler.log());
        jobsSent++;
        assertEquals(Bytes.hex(expected), Bytes.hex(printer.job(jobsSent, expected.length, Duration.ofSeconds(60))));
    }

    /**
     * A stopped queue holds the job past the wait: it has not started printing, so it is
     * withdrawn and answers "not printed", and it never prints once the queue goes again.
     */
    @Test
    void aJobNotStartedWithinTheWaitIsWithdrawnAndNeverPrints() throws Exception {
        spooler.run("cupsdisable", QUEUE);
        bind(2000);
        assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
        assertEquals(0, driver.run("BOLDFONT", "held"));
        long started = System.nanoTime();
        assertEquals(-1, driver.native_.deviceClose());
        long took = (System.nanoTime() - started) / 1_000_000;
        assertTrue(took >= 1900 && took < 5000, "the close took " + took + " ms");
        assertTrue(port.lastFailure().matches("job (\\d+) had not printed after 2000 ms without progress \\(write"
                + " timeout\\): pending.*; job \\1 was withdrawn from the queue and will not print \\(the line took 6"
                + " bytes\\)"), port.lastFailure());
        Zt7310JobOutcome outcome = port.lastOutcome();
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, outcome.result());
        assertTrue(outcome.spoolerJob() > 0);

        spooler.run("cupsenable", QUEUE);
        printsNext("NORMFONT", "after", Bytes.fromHex("1B 46 61 66 74 65 72"));
    }

    /**
     * The README's cancel pattern: the clerk cancels an entry the stopped queue holds and
     * prints it again; once the queue goes, the entry is on paper exactly once.
     */
    @Test
    void cancelThenRetryPrintsTheEntryOnce() throws Exception {
        spooler.run("cupsdisable", QUEUE);
        bind(60_000);
        ExecutorService closer = Executors.newSingleThreadExecutor();
        try {
            assertEquals(0, driver.native_.deviceOpen());
            assertEquals(0, driver.run("", "ENTRY-1;"));
            Future<Integer> closing = closer.submit(driver.native_::deviceClose);
            Thread.sleep(500);
            long cancelled = System.nanoTime();
            port.cancel();
            assertEquals(-1, (int) closing.get(5, TimeUnit.SECONDS), () -> port.lastFailure());
            long latency = (System.nanoTime() - cancelled) / 1_000_000;
            assertTrue(latency < 1000, "cancel took " + latency + " ms");
            assertTrue(port.lastFailure().matches("cancelled while job (\\d+) was pending.*; job \\1 was withdrawn.*"),
                    port.lastFailure());

            // Not printed: safe to print again. The retry waits for the queue, which goes.
            assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
            assertEquals(0, driver.run("", "ENTRY-1;"));
            Future<Integer> retried = closer.submit(driver.native_::deviceClose);
            Thread.sleep(500);
            spooler.run("cupsenable", QUEUE);
            assertEquals(0, (int) retried.get(60, TimeUnit.SECONDS), () -> port.lastFailure() + "\n" + spooler.log());
        } finally {
            closer.shutdownNow();
        }
        jobsSent++;
        byte[] entry = "ENTRY-1;".getBytes(java.nio.charset.StandardCharsets.US_ASCII);
        assertEquals(Bytes.hex(entry), Bytes.hex(printer.job(jobsSent, entry.length, Duration.ofSeconds(60))));
        printsNext("NORMFONT", "after", Bytes.fromHex("1B 46 61 66 74 65 72"));
    }

    /** The application closes the port while the job waits in the queue: deviceClose is never 0. */
    @Test
    void closingThePortMidJobWithdrawsIt() throws Exception {
        spooler.run("cupsdisable", QUEUE);
        bind(60_000);
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("BOLDFONT", "gone"));
        port.close();
        assertEquals(-1, driver.native_.deviceClose(), () -> port.lastFailure());
        assertTrue(port.lastFailure().contains("was withdrawn from the queue"), port.lastFailure());
        assertEquals("", spooler.run("lpstat", "-o", QUEUE).trim());
    }

    /**
     * The queue is paused while its printer has the whole entry and holds the job: the
     * spooler stops the job and puts it back in the queue, to send it again from its start
     * once the queue goes on. The port withdraws it at once and answers unknown; resumed
     * 2 s later, the queue sends nothing again, and the entry is on paper once.
     */
    @Test
    void aJobPutBackInTheQueueAfterItStartedIsWithdrawnAndPrintsOnce() throws Exception {
        String queue = "busy";
        try (RawPrinter busy = new RawPrinter(Long.MAX_VALUE, true)) {
            spooler.addRawQueue(queue, "socket://127.0.0.1:" + busy.port());
            port = Zt7310LinePort.queue(queue, spooler.server).writeTimeout(30_000);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            ExecutorService desk = Executors.newSingleThreadExecutor();
            try {
                assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
                assertEquals(0, driver.run("", "ENTRY-7;"));
                Future<Integer> closing = desk.submit(driver.native_::deviceClose);
                long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
                while (busy.read() < 8 && System.nanoTime() < deadline) Thread.sleep(20);
                assertEquals(8, busy.read(), spooler::log);

                spooler.run("cupsdisable", queue);
                assertEquals(-2, (int) closing.get(10, TimeUnit.SECONDS), () -> port.lastFailure() + "\n" + spooler.log());
                assertTrue(port.lastFailure().matches("job (\\d+) had started printing and went back to the queue .*; job"
                        + " \\1 was withdrawn from the queue so that it does not print again.*"), port.lastFailure());
                assertEquals(Zt7310JobOutcome.Result.UNKNOWN, port.lastOutcome().result());
                Thread.sleep(2000);
                spooler.run("cupsenable", queue);
                Thread.sleep(3000);
                assertEquals(1, busy.jobs().size(), spooler::log);
                assertEquals("ENTRY-7;", new String(busy.jobs().get(0), java.nio.charset.StandardCharsets.US_ASCII));
                assertEquals("", spooler.run("lpstat", "-o", queue).trim());
            } finally {
                desk.shutdownNow();
                spooler.run("cupsenable", queue);
                spooler.run("cancel", "-a", queue);
            }
        }
    }

    @Test
    void aQueueThatRefusesJobsFailsTheOpen() throws Exception {
        spooler.run("cupsreject", QUEUE);
        bind(10_000);
        assertEquals(-1, driver.native_.deviceOpen());
        assertTrue(port.lastFailure().startsWith("the queue did not take a job: "), port.lastFailure());
    }

    @Test
    void aQueueThatIsNotThereIsNotReadyAndDoesNotOpen() {
        port = Zt7310LinePort.queue("nosuch", spooler.server);
        assertEquals(-1, port.getPTermsStatus((byte) 1, 100));
        assertEquals("the queue's state is not known: the spooler has no queue nosuch", port.lastStatus());
        assertEquals(-1, port.open((byte) 1));
        assertTrue(port.lastFailure().startsWith("the queue did not take a job: "), port.lastFailure());
    }

    @Test
    void aSpoolerThatIsNotThereFailsTheOpenWithinTheTimeout() {
        port = Zt7310LinePort.queue(QUEUE, "127.0.0.1:1").writeTimeout(2000);
        long started = System.nanoTime();
        assertEquals(-1, port.open((byte) 1));
        assertTrue(System.nanoTime() - started < TimeUnit.SECONDS.toNanos(4));
        assertEquals("the print spooler at 127.0.0.1:1 is not running", port.lastFailure());
    }

    private static byte[] concat(byte[] first, byte[] second) {
        byte[] both = java.util.Arrays.copyOf(first, first.length + second.length);
        System.arraycopy(second, 0, both, first.length, second.length);
        return both;
    }
}
