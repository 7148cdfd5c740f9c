package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import com.vemo.qz.qzm.ui.device.jvmtest.Driver;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * A serial passbook printer that answers a status request (10 05) with a status byte: a
 * socat pseudo-terminal whose far end, played by the test, answers each request with the
 * byte the test sets. INP waits while the byte says no paper and the entry prints once; an
 * open is refused while it says off-line.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class StatusRequestLineTest {
    private static final Driver driver = new Driver();
    private static final String REQUEST = "ask=1005,reply=1,online=0:08:00,paper=0:20:00";

    @TempDir Path folder;
    private Zt7310LinePort port;
    private Thread answering;

    @BeforeAll
    static void configure() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    @AfterEach
    void letGo() throws InterruptedException {
        driver.native_.release();
        if (port != null) port.close();
        if (answering != null) {
            answering.interrupt();
            answering.join(5000);
        }
    }

    /** Answers each 10 05 that reaches the printer with the status byte of the moment. */
    private AtomicInteger answer(SocatTerminal terminal) {
        AtomicInteger status = new AtomicInteger();
        answering = new Thread(() -> {
            int scanned = 0;
            try {
                while (!Thread.currentThread().isInterrupted()) {
                    byte[] arrived = terminal.arrived();
                    for (; scanned + 1 < arrived.length; scanned++) {
                        if (arrived[scanned] == 0x10 && arrived[scanned + 1] == 0x05) terminal.send(status.get());
                    }
                    Thread.sleep(10);
                }
            } catch (InterruptedException | IOException e) {
                // the test is over
            }
        }, "printer answering status requests");
        answering.setDaemon(true);
        answering.start();
        return status;
    }

    private static int count(byte[] bytes, String text) {
        String all = new String(bytes, StandardCharsets.ISO_8859_1);
        int found = 0;
        for (int at = all.indexOf(text); at >= 0; at = all.indexOf(text, at + 1)) found++;
        return found;
    }

    @Test
    void inpWaitsWhileThePrinterAnswersNoPaperAndPrintsOnce() throws Exception {
        ExecutorService desk = Executors.newSingleThreadExecutor();
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            AtomicInteger status = answer(terminal);
            port = Zt7310LinePort.of("serial:" + terminal.tty + "?9600,8N1," + REQUEST).writeTimeout(2000);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            // Not open: nothing is asked.
            assertEquals(-1, port.getPTermsStatus((byte) 0, 100));
            assertEquals("the line is not open", port.lastStatus());

            status.set(0x20);
            assertEquals(0, driver.native_.deviceOpen(), port::lastFailure);
            assertEquals(-1, port.getPTermsStatus((byte) 0, 100));
            assertEquals("the printer answered 20: not ready: no paper (byte 0 & 20 is 20, not 00)", port.lastStatus());
            assertEquals(0, port.getPTermsStatus((byte) 0, 101), port.lastStatus());

            Future<Integer> printing = desk.submit(() -> driver.run("INP BOLDFONT", "ENTRY-5519"));
            Thread.sleep(1000);
            assertFalse(printing.isDone(), "INP went on while the printer answered no paper");
            assertEquals(0, count(terminal.arrived(), "ENTRY-5519"));

            status.set(0x00);
            assertEquals(0, printing.get(20, TimeUnit.SECONDS));
            assertEquals("the printer answered 00: ready", port.lastStatus());
            assertEquals(0, driver.native_.deviceClose(), port::lastFailure);
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(5);
            while (count(terminal.arrived(), "ENTRY-5519") == 0 && System.nanoTime() < deadline) Thread.sleep(20);
            assertEquals(1, count(terminal.arrived(), "ENTRY-5519"));
        } finally {
            desk.shutdownNow();
        }
    }

    @Test
    void anOpenIsRefusedWhileThePrinterAnswersOffLine() throws Exception {
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            AtomicInteger status = answer(terminal);
            port = Zt7310LinePort.serial(terminal.tty.toString(), "9600,8N1").statusRequest(REQUEST).writeTimeout(2000);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            status.set(0x08);
            assertTrue(driver.native_.deviceOpen() < 0);
            assertEquals("the printer is not ready, not sent: the printer answered 08: not ready: off-line"
                    + " (byte 0 & 08 is 08, not 00)", port.lastFailure());
            assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, port.lastOutcome().result());
            assertThrows(UncheckedIOException.class, () -> driver.run("BOLDFONT", "NEVER"));
            assertEquals(0, count(terminal.arrived(), "NEVER"));
            // Set before the first open only.
            assertThrows(IllegalStateException.class, () -> port.statusRequest(REQUEST));
        }
    }

    @Test
    void aPrinterThatDoesNotAnswerIsNotReady() throws Exception {
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            port = Zt7310LinePort.of("serial:" + terminal.tty + "?9600,8N1,ready=none," + REQUEST).writeTimeout(300);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            assertTrue(driver.native_.deviceOpen() < 0);
            assertEquals("the printer is not ready, not sent: no reply to the status request within 300 ms: not ready",
                    port.lastFailure());
        }
    }
}
