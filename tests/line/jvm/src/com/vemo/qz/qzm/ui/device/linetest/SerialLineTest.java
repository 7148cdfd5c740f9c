package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.Bytes;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import com.vemo.qz.qzm.ui.device.jvmtest.Driver;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Zt7310LinePort.serial on socat's pseudo-terminals, bound to the real driver as an
 * application binds it, under JNI checking.
 */
@Timeout(value = 60, unit = TimeUnit.SECONDS)
class SerialLineTest {
    private static final int XOFF = 0x13, XON = 0x11;
    private static final Driver driver = new Driver();

    @TempDir Path folder;
    private SocatTerminal terminal;
    private Zt7310LinePort port;

    @BeforeAll
    static void loadSequences() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    @BeforeEach
    void makeTerminal() throws Exception {
        terminal = new SocatTerminal(folder);
    }

    @AfterEach
    void stop() throws Exception {
        driver.native_.release();
        if (port != null) port.close();
        terminal.close();
    }

    private Zt7310LinePort bind(String settings) {
        port = Zt7310LinePort.serial(terminal.tty.toString(), settings);
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        return port;
    }

    /** A text of every byte value but 00 (which ends a text), with '$' as the section's currency sign. */
    private static byte[] everyByte() {
        byte[] text = new byte[255];
        for (int i = 0; i < text.length; i++) text[i] = (byte) (i + 1);
        return text;
    }

    private static byte[] sentForEveryByte() {
        ByteArrayOutputStream sent = new ByteArrayOutputStream();
        for (byte b : everyByte()) {
            if (b == '$') {
                sent.write(0xA3);
                sent.write(0xA4);
            } else {
                sent.write(b);
            }
        }
        return sent.toByteArray();
    }

    private static String stty(Path tty) throws IOException, InterruptedException {
        Process stty = new ProcessBuilder("stty", "-F", tty.toString(), "-a").redirectErrorStream(true).start();
        String out = new String(stty.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(stty.waitFor(10, TimeUnit.SECONDS));
        return out;
    }

    private static boolean hasFlag(String stty, String flag) {
        return (" " + stty.replace('\n', ' ') + " ").contains(" " + flag + " ");
    }

    /** The terminal starts cooked (an LF written to it arrives as CR LF); the job arrives byte for byte all the same. */
    @Test
    void aJobArrivesByteForByteFromATerminalLeftCooked() throws Exception {
        String before = stty(terminal.tty);
        assertTrue(hasFlag(before, "opost") && hasFlag(before, "onlcr") && hasFlag(before, "icanon"), before);

        bind("9600,8N1");
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("BOLDFONT", "A\nB"));
        assertEquals(0, driver.run("RLTROW 2 NORMFONT", "C\r\nD"));
        assertEquals(0, driver.run("", everyByte()));
        assertEquals(0, driver.native_.deviceClose());
        assertNull(port.lastFailure());

        ByteArrayOutputStream expected = new ByteArrayOutputStream();
        expected.write(Bytes.fromHex("1B 45 41 0A 42 0D 0A 0A 1B 46 43 0D 0A 44"));
        expected.write(sentForEveryByte());
        assertEquals(expected.size(), port.bytesTaken());
        byte[] arrived = terminal.arrived(expected.size() + 1, Duration.ofSeconds(5));
        assertEquals(Bytes.hex(expected.toByteArray()), Bytes.hex(arrived));
    }

    /** The settings are on the device, as another program holding the line open reads them. */
    @Test
    void theSettingsAreOnTheDevice() throws Exception {
        // A shell opens the terminal before the port takes it for itself, and reads its
        // settings through that descriptor once told to.
        Process reader = new ProcessBuilder("sh", "-c", "exec 3<>\"$1\" || exit 1; echo held; read go; stty -a <&3",
                "sh", terminal.tty.toString()).redirectErrorStream(true).start();
        byte[] held = reader.getInputStream().readNBytes(5);
        assertEquals("held\n", new String(held, StandardCharsets.US_ASCII));

        bind("19200,8N2,rtscts");
        assertEquals(0, driver.native_.deviceOpen());
        reader.getOutputStream().write("go\n".getBytes(StandardCharsets.US_ASCII));
        reader.getOutputStream().flush();
        String settings = new String(reader.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(reader.waitFor(10, TimeUnit.SECONDS));
        assertTrue(settings.contains("speed 19200 baud"), settings);
        for (String flag : List.of("cs8", "-parenb", "cstopb", "crtscts", "clocal", "-opost", "-icanon", "-echo", "-isig",
                "-icrnl", "-ixon")) {
            assertTrue(hasFlag(settings, flag), flag + " in\n" + settings);
        }
        assertEquals(0, driver.native_.deviceClose());
    }

    @Test
    void anotherPortCannotOpenTheLineWhileItIsOpen() {
        bind("9600,8N1");
        assertEquals(0, driver.native_.deviceOpen());
        try (Zt7310LinePort other = Zt7310LinePort.serial(terminal.tty.toString(), "9600,8N1")) {
            assertEquals(-1, other.open((byte) 1));
            assertEquals("the line is in use by another program", other.lastFailure());
            assertEquals(0, driver.native_.deviceClose());
            assertEquals(0, other.open((byte) 1));
            assertEquals(0, other.close((byte) 1));
        }
    }

    /** With XOFF held the request ends by the write timeout, saying what the line took. */
    @Test
    void aRequestHeldByXoffEndsAtTheWriteTimeout() throws Exception {
        bind("9600,8N1,xonxoff").writeTimeout(500);
        assertEquals(0, driver.native_.deviceOpen());
        terminal.send(XOFF);
        Thread.sleep(200);

        long started = System.nanoTime();
        UncheckedIOException failure = assertThrows(UncheckedIOException.class,
                () -> driver.run("BOLDFONT", new byte[8192]));
        long took = (System.nanoTime() - started) / 1_000_000;
        assertTrue(took >= 450 && took < 3000, "the request took " + took + " ms");
        String message = failure.getCause().getMessage();
        assertTrue(message.startsWith("serial line " + terminal.tty + " (9600,8N1,xonxoff,ready=dsr): "), message);
        assertTrue(message.contains("the line took no byte for 500 ms (write timeout)"), message);
        assertTrue(message.matches(".*\\(the line took \\d+ of these \\d+ bytes, \\d+ since it was opened\\)"), message);

        // The job cannot be delivered whole, and later requests of it fail too.
        terminal.send(XON);
        assertThrows(UncheckedIOException.class, () -> driver.run("NORMFONT", ""));
        assertEquals(-1, driver.native_.deviceClose());
        assertTrue(port.lastFailure().startsWith("not delivered: a write of this job failed"), port.lastFailure());
    }

    /** A request on an XON/XOFF line that the printer holds with XOFF: blocked in its first write. */
    private Future<Integer> blockedRequest(ExecutorService worker) throws Exception {
        bind("9600,8N1,xonxoff").writeTimeout(60_000);
        assertEquals(0, driver.native_.deviceOpen());
        terminal.send(XOFF);
        Thread.sleep(200);
        Future<Integer> request = worker.submit(() -> driver.run("BOLDFONT", new byte[8192]));
        assertThrows(TimeoutException.class, () -> request.get(400, TimeUnit.MILLISECONDS));
        return request;
    }

    /**
     * cancel() from another thread ends a write blocked while the driver runs a request;
     * the driver's lock is free again, so release() returns and a new job goes out.
     */
    @Test
    void cancelFromAnotherThreadEndsABlockedRequest() throws Exception {
        ExecutorService worker = Executors.newSingleThreadExecutor();
        try {
            Future<Integer> request = blockedRequest(worker);
            long cancelled = System.nanoTime();
            port.cancel();
            ExecutionException failure = assertThrows(ExecutionException.class, () -> request.get(1, TimeUnit.SECONDS));
            long latency = (System.nanoTime() - cancelled) / 1_000_000;
            assertTrue(latency < 1000, "cancel took " + latency + " ms");
            System.out.println("cancel ended the blocked request after " + latency + " ms");
            assertTrue(failure.getCause() instanceof UncheckedIOException, String.valueOf(failure.getCause()));
            assertTrue(failure.getCause().getMessage().contains(": cancelled (the line took"),
                    failure.getCause().getMessage());
        } finally {
            worker.shutdownNow();
        }
        // XOFF held the job back before a byte was taken: none of it can reach paper.
        assertEquals(0, port.bytesTaken());
        assertEquals(-1, driver.native_.deviceClose());
        assertEquals("cancelled; what was not yet sent is dropped; nothing had been written (the line took 0 bytes)",
                port.lastFailure());
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, port.lastOutcome().result());
        // The bold sequence went first and stalled; the text never went.
        assertEquals(2, port.lastOutcome().bytesSent());

        long releasing = System.nanoTime();
        assertEquals(0, driver.native_.release());
        assertTrue(System.nanoTime() - releasing < TimeUnit.SECONDS.toNanos(1));

        // A new job on the same port starts afresh, once the printer sends XON.
        int before = terminal.arrived().length;
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        assertEquals(0, driver.native_.deviceOpen());
        terminal.send(XON);
        assertEquals(0, driver.run("BOLDFONT", "ok"));
        assertEquals(0, driver.native_.deviceClose());
        byte[] arrived = terminal.arrived(before + 4, Duration.ofSeconds(5));
        assertEquals("1B 45 6F 6B", Bytes.hex(java.util.Arrays.copyOfRange(arrived, arrived.length - 4, arrived.length)));
    }

    /** A pseudo-terminal has no modem lines: INP and INIT go on, and the port says why. */
    @Test
    void aLineWithoutModemLinesAnswersReadyAndSaysSo() {
        bind("9600,8N1");
        assertEquals(-1, port.getPTermsStatus((byte) 1, 100));
        assertEquals("the line is not open", port.lastStatus());
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("INIT INP", ""));
        assertEquals("the device has no modem lines to ask (Inappropriate ioctl for device): answered ready",
                port.lastStatus());
        assertEquals(0, driver.native_.deviceClose());
    }

    @Test
    void writesOutsideAJobFail() {
        bind("9600,8N1");
        UncheckedIOException failure = assertThrows(UncheckedIOException.class, () -> driver.run("BOLDFONT", ""));
        assertTrue(failure.getCause().getMessage().contains(": the line is not open (the line took 0 of these 2 bytes"),
                failure.getCause().getMessage());
        // No job was ever opened, so none was delivered.
        assertEquals(-1, driver.native_.deviceClose());
        assertEquals("the line has not been opened", port.lastFailure());

        port.close();
        assertEquals(-1, driver.native_.deviceOpen());
        assertEquals("the port has been closed", port.lastFailure());
        assertThrows(UncheckedIOException.class, () -> driver.run("BOLDFONT", ""));
        assertEquals(0, terminal.arrived().length);
    }

    @Test
    void aSpeedTheSystemCannotSetIsRefusedWhenThePortIsMade() {
        IllegalArgumentException refused = assertThrows(IllegalArgumentException.class,
                () -> Zt7310LinePort.serial(terminal.tty.toString(), "12345,8N1"));
        assertEquals("serial settings \"12345,8N1\": speed 12345 is not one this system can set", refused.getMessage());
    }

    /**
     * The application closes the port while a request is blocked and while the driver waits
     * for paper: the request ends, deviceClose is never 0 for the job, and the wait ends at
     * once.
     */
    @Test
    void closingThePortMidJobEndsTheJobWithItsOutcome() throws Exception {
        ExecutorService worker = Executors.newSingleThreadExecutor();
        try {
            Future<Integer> request = blockedRequest(worker);
            port.close();
            assertThrows(ExecutionException.class, () -> request.get(1, TimeUnit.SECONDS));
        } finally {
            worker.shutdownNow();
        }
        assertEquals(-1, driver.native_.deviceClose(), port::lastFailure);
        assertTrue(port.lastFailure().startsWith("ended without confirmation"), port.lastFailure());
        // As often as asked: the job's outcome, never a 0 it did not earn.
        assertEquals(-1, driver.native_.deviceClose());
        assertTrue(port.lastFailure().startsWith("ended without confirmation"), port.lastFailure());

        long waiting = System.nanoTime();
        assertThrows(IllegalStateException.class, () -> driver.run("INP", ""));
        assertTrue(System.nanoTime() - waiting < TimeUnit.SECONDS.toNanos(1));
    }

    /**
     * DTR/DSR flow control holds the output while DSR is low; a pseudo-terminal has no DSR to read, so the
     * open fails rather than send unheld, and leaves the line to the next user.
     */
    @Test
    void dtrDsrOnALineWithoutDsrFailsTheOpen() {
        bind("9600,8N1,dtrdsr");
        assertEquals(-1, driver.native_.deviceOpen());
        assertEquals("DTR/DSR flow control needs the line's DSR, which this line cannot report (Inappropriate ioctl for"
                + " device)", port.lastFailure());
        try (Zt7310LinePort other = Zt7310LinePort.serial(terminal.tty.toString(), "9600,8N1")) {
            assertEquals(0, other.open((byte) 1));
            assertEquals(0, other.close((byte) 1));
        }
    }

    @Test
    void aMissingDeviceFailsTheOpen() {
        port = Zt7310LinePort.serial(folder.resolve("ttyS9").toString(), "9600,8N1");
        assertEquals(-1, port.open((byte) 1));
        assertEquals("No such file or directory", port.lastFailure());
        assertFalse(Files.exists(folder.resolve("ttyS9")));
    }

    @ParameterizedTest(name = "\"{0}\" reads as {1}")
    @CsvSource(delimiter = ';', value = {
        "9600,8N1; 9600,8N1,none,ready=dsr",
        "19200,7e2,XONXOFF; 19200,7E2,xonxoff,ready=dsr",
        "115200, 8O1 , rtscts , ready=cts; 115200,8O1,rtscts,ready=cts",
        "2400,8N1,ready=none; 2400,8N1,none,ready=none",
        "4800,8N1,DtrDsr; 4800,8N1,dtrdsr,ready=dsr",
    })
    void settingsAsPeopleWriteThem(String settings, String read) {
        try (Zt7310LinePort line = Zt7310LinePort.serial("/dev/ttyS0", settings)) {
            assertEquals("serial line /dev/ttyS0 (" + read + ")", line.toString());
        }
    }

    @ParameterizedTest(name = "\"{0}\"")
    @CsvSource(delimiter = ';', value = {
        "9600; give SPEED,FRAME[,FLOW][,ready=LINE], such as 9600,8N1,rtscts",
        "fast,8N1; the speed fast is not a number of bits per second",
        "0,8N1; the speed 0 is not a number of bits per second",
        "9600,9N1; the frame 9N1 is not data bits (7 or 8), parity (N, E or O) and stop bits (1 or 2), such as 8N1",
        "9600,8X1; the frame 8X1 is not",
        "9600,8N3; the frame 8N3 is not",
        "9600,8N1,rts; the flow control is none, rtscts, xonxoff, dtrdsr, not rts",
        "9600,8N1,none,ready=dcd; the ready line is dsr, cts, none, not dcd",
        "9600,8N1,none,none; give SPEED",
        "9600,8N1,ready=dsr,rtscts; give SPEED",
        "9600,8N1,none,ready=dsr,x; give SPEED",
    })
    void settingsThatCannotBeReadAreRefused(String settings, String why) {
        IllegalArgumentException refused = assertThrows(IllegalArgumentException.class,
                () -> Zt7310LinePort.serial("/dev/ttyS0", settings));
        assertTrue(refused.getMessage().startsWith("serial settings \"" + settings + "\": " + why), refused.getMessage());
    }

    @Test
    void aWriteTimeoutOutOfRangeIsRefused() {
        try (Zt7310LinePort line = Zt7310LinePort.serial("/dev/ttyS0", "9600,8N1")) {
            assertEquals(Zt7310LinePort.DEFAULT_WRITE_TIMEOUT_MILLIS, line.writeTimeout());
            assertThrows(IllegalArgumentException.class, () -> line.writeTimeout(0));
            assertThrows(IllegalArgumentException.class, () -> line.writeTimeout(Zt7310LinePort.MAX_WRITE_TIMEOUT_MILLIS + 1));
            assertEquals(250, line.writeTimeout(250).writeTimeout());
        }
    }
}
