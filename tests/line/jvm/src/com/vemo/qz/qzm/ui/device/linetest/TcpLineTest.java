package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.Bytes;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import com.vemo.qz.qzm.ui.device.jvmtest.Driver;
import java.io.FileInputStream;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * Zt7310LinePort.tcp against p910nd, the raw-port printer daemon, bound to the real driver
 * under JNI checking: a job is confirmed only when the printer has taken it.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class TcpLineTest {
    private static final Driver driver = new Driver();

    @TempDir Path folder;
    private P910nd printer;
    private Zt7310LinePort port;

    @BeforeAll
    static void loadSequences() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    @AfterEach
    void stop() {
        driver.native_.release();
        if (port != null) port.close();
        if (printer != null) printer.close();
    }

    private Zt7310LinePort bind(int writeTimeoutMillis) {
        port = Zt7310LinePort.tcp(printer.host, printer.port).writeTimeout(writeTimeoutMillis);
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        return port;
    }

    private static Path fifo(Path path) throws Exception {
        Process mkfifo = new ProcessBuilder("mkfifo", path.toString()).inheritIO().start();
        assertEquals(0, mkfifo.waitFor());
        return path;
    }

    @Test
    void aJobIsConfirmedOnceThePrinterHasWrittenItAndArrivesWhole() throws Exception {
        Path device = Files.createFile(folder.resolve("lp0"));
        printer = P910nd.start(folder, device);
        bind(10_000);
        assertEquals("printer port " + printer.host + ":" + printer.port, port.toString());
        byte[] text = new byte[255];
        for (int i = 0; i < text.length; i++) text[i] = (byte) (i == '$' - 1 ? 'x' : i + 1);

        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("INIT BOLDFONT", "A\nB"));
        assertEquals("a raw TCP port cannot tell the printer's status: answered ready", port.lastStatus());
        assertEquals(0, driver.run("RLTROW 2 NORMFONT", text));
        assertEquals(0, driver.native_.deviceClose());
        assertNull(port.lastFailure());

        byte[] expected = concat(Bytes.fromHex("1B 40 1B 45 41 0A 42 0D 0A 0A 1B 46"), text);
        assertEquals(Bytes.hex(expected), Bytes.hex(Files.readAllBytes(device)));
        assertEquals(expected.length, port.bytesTaken());
    }

    /**
     * p910nd's device is a pipe that nobody reads, or p910nd is stopped: the printer never
     * finishes and keeps the connection, but it has the bytes, so they may yet be printed.
     */
    @Test
    void aJobThePrinterNeverTakesIsNotConfirmedWithinTheWait() throws Exception {
        printer = P910nd.start(folder, fifo(folder.resolve("lp0")));
        bind(1500);
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("BOLDFONT", "never printed"));
        long started = System.nanoTime();
        assertEquals(-2, driver.native_.deviceClose());
        long took = (System.nanoTime() - started) / 1_000_000;
        assertTrue(took >= 1400 && took < 4000, "the close took " + took + " ms");
        assertEquals("the printer kept the connection open for 1500 ms after the end of the job; the printer"
                + " acknowledged 15 of its 15 bytes (the line took 15 bytes)", port.lastFailure());
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, port.lastOutcome().result());
        assertEquals(15, port.lastOutcome().bytesSent());
    }

    @Test
    void aStoppedPrinterLeavesTheJobUnknownAndARefusedOneNotPrinted() throws Exception {
        printer = P910nd.start(folder, Files.createFile(folder.resolve("lp0")));
        printer.signal("STOP");
        try {
            bind(1500);
            assertEquals(0, driver.native_.deviceOpen());
            assertEquals(0, driver.run("BOLDFONT", "entry"));
            assertEquals(-2, driver.native_.deviceClose(), port::lastFailure);
        } finally {
            // Gone for good, before it could take the connection and fork for it.
            printer.kill();
            printer.close();
        }
        assertEquals(-1, driver.native_.deviceOpen());
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, port.lastOutcome().result());
        assertEquals(0, port.lastOutcome().bytesSent());
    }

    /** p910nd killed while a request waits for it to take more: the request fails, saying how far it got. */
    @Test
    void aPrinterKilledMidJobFailsTheRequestWithTheBytesTaken() throws Exception {
        Path device = fifo(folder.resolve("lp0"));
        printer = P910nd.start(folder, device);
        bind(60_000);
        // A thread of its own, which cannot keep the JVM alive: opening a pipe to read waits
        // for its writer, p910nd.
        ExecutorService worker = Executors.newSingleThreadExecutor(task -> {
            Thread thread = new Thread(task, "the printer's device");
            thread.setDaemon(true);
            return thread;
        });
        // The printer's device takes a pipe's worth and then nothing: p910nd stops reading.
        Future<InputStream> stalledReader = worker.submit(() -> new FileInputStream(device.toFile()));
        ExecutorService sender = Executors.newSingleThreadExecutor();
        try {
            assertEquals(0, driver.native_.deviceOpen());
            // Pieces small enough that some are taken whole before the line stalls, however
            // large the system's buffers.
            byte[] chunk = new byte[1 << 16];
            java.util.Arrays.fill(chunk, (byte) 'x');
            Future<Integer> job = sender.submit(() -> {
                for (int i = 0; i < 16384; i++) driver.run("", chunk);
                return 0;
            });
            // Until the line stops taking bytes.
            long taken = -1;
            while (port.bytesTaken() != taken) {
                taken = port.bytesTaken();
                Thread.sleep(500);
            }
            assertTrue(taken > 0, "nothing was taken");
            printer.kill();
            ExecutionException failure = assertThrows(ExecutionException.class, () -> job.get(10, TimeUnit.SECONDS));
            assertTrue(failure.getCause() instanceof UncheckedIOException, String.valueOf(failure.getCause()));
            String message = failure.getCause().getCause().getMessage();
            assertTrue(message.startsWith("printer port " + printer.host + ":" + printer.port + ": "), message);
            assertTrue(message.contains("Connection reset by peer") || message.contains("Broken pipe"), message);
            assertTrue(message.endsWith(port.bytesTaken() + " since it was opened)"), message);
        } finally {
            sender.shutdownNow();
            worker.shutdownNow();
        }
        assertEquals(-2, driver.native_.deviceClose());
        assertTrue(port.lastFailure().startsWith("not delivered: a write of this job failed"), port.lastFailure());
        if (stalledReader.isDone()) stalledReader.get().close();
    }

    @Test
    void aPrinterThatIsNotThereFailsTheOpen() throws Exception {
        Path device = Files.createFile(folder.resolve("lp0"));
        printer = P910nd.start(folder, device);
        printer.close();
        bind(2000);
        assertEquals(-1, driver.native_.deviceOpen());
        assertEquals("Connection refused", port.lastFailure());
    }

    @Test
    void aPortNumberOutOfRangeIsRefused() {
        assertThrows(IllegalArgumentException.class, () -> Zt7310LinePort.tcp("printer", 0));
        assertThrows(IllegalArgumentException.class, () -> Zt7310LinePort.tcp("printer", 65536));
        for (String host : new String[] {"::1", "[::1]"}) {
            try (Zt7310LinePort v6 = Zt7310LinePort.tcp(host, 9100)) {
                assertEquals("printer port [::1]:9100", v6.toString());
            }
        }
    }

    private static byte[] concat(byte[] first, byte[] second) {
        byte[] both = java.util.Arrays.copyOf(first, first.length + second.length);
        System.arraycopy(second, 0, both, first.length, second.length);
        return both;
    }
}
