package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310;
import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310Journal;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import com.vemo.qz.qzm.ui.device.jvmtest.Driver;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.Arrays;
import java.util.HexFormat;
import java.util.List;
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
 * The answers a desk application gets, taken as the README's code takes them, against a
 * raw-port printer on loopback whose paper is what it read: an entry answered "not
 * printed" is not on paper, and nothing the application is told makes it print an entry
 * that is on paper again.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class PassbookOnceTest {
    private static final Driver driver = new Driver();

    @TempDir Path folder;
    private Zt7310LinePort port;

    @BeforeAll
    static void configure() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    @AfterEach
    void letGo() {
        driver.native_.release();
        if (port != null) port.close();
    }

    private Zt7310LinePort bind(int printerPort) {
        port = Zt7310LinePort.tcp("127.0.0.1", printerPort).writeTimeout(30_000);
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        return port;
    }

    /**
     * The README's cancel button, pressed while an 8 MB entry is blocked on a printer that
     * read part of it: the driver, released, answers its own code; the port's close answers
     * unknown, as often as asked. The README's switch then asks to check the passbook and
     * never prints the entry again.
     */
    @Test
    void theCancelButtonLeavesTheOutcomeToThePort() throws Exception {
        byte[] entry = new byte[8 << 20];
        Arrays.fill(entry, (byte) 'E');
        ExecutorService desk = Executors.newSingleThreadExecutor();
        try (RawPrinter printer = new RawPrinter(57_345)) {
            bind(printer.port());
            assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
            Future<Integer> printing = desk.submit(() -> driver.run("", entry));
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
            while (printer.read() < 57_345 && System.nanoTime() < deadline) Thread.sleep(20);
            assertEquals(57_345, printer.read());

            // The UI thread's cancel button.
            port.cancel();
            assertEquals(0, driver.native_.release());
            ExecutionException failed = assertThrows(ExecutionException.class, () -> printing.get(10, TimeUnit.SECONDS));
            assertTrue(failed.getCause() instanceof UncheckedIOException, failed.toString());

            assertEquals(Zt7310.NO_PORT, driver.native_.deviceClose());
            for (int asked = 0; asked < 3; asked++) {
                assertEquals(-2, port.close((byte) 0), port::lastFailure);
            }
            Zt7310JobOutcome outcome = port.lastOutcome();
            assertEquals(Zt7310JobOutcome.Result.UNKNOWN, outcome.result());
            assertTrue(outcome.reason().contains("the printer acknowledged"), outcome.reason());
            assertEquals(1, printer.jobs().size());
        } finally {
            desk.shutdownNow();
        }
    }

    /** With nothing listening: the open fails, the request throws, and close says not printed. */
    @Test
    void aJobThatNeverOpenedIsNotPrinted() throws Exception {
        int nobody;
        try (ServerSocket gone = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            nobody = gone.getLocalPort();
        }
        bind(nobody);
        // A port never opened has delivered nothing either.
        assertEquals(-1, driver.native_.deviceClose());
        assertTrue(driver.native_.deviceOpen() < 0);
        assertTrue(port.lastFailure().contains("refused"), port.lastFailure());
        assertThrows(UncheckedIOException.class, () -> driver.run("BOLDFONT", "ENTRY"));
        assertEquals(-1, driver.native_.deviceClose(), port::lastFailure);
        assertEquals(-1, driver.native_.deviceClose());
        assertTrue(port.lastFailure().contains("refused"), port.lastFailure());
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, port.lastOutcome().result());
    }

    /**
     * An interrupt of the printing thread (an executor's cancel(true)) fails that one open,
     * naming it; the journal stays open, the next open prints, and the journal lists both.
     */
    @Test
    void anInterruptFailsOneOpenAndTheJournalGoesOn() throws Exception {
        Path journal = folder.resolve("jobs.jsonl");
        try (RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            bind(printer.port()).journal(journal);
            Thread.currentThread().interrupt();
            assertEquals(-1, driver.native_.deviceOpen());
            assertFalse(Thread.currentThread().isInterrupted(), "the open took the interrupt");
            assertTrue(port.lastFailure().contains("interrupted"), port.lastFailure());
            assertEquals(-1, driver.native_.deviceClose());

            assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
            assertEquals(0, driver.run("", "ENTRY-2;"));
            assertEquals(0, driver.native_.deviceClose(), () -> port.lastFailure());
            assertEquals(List.of("ENTRY-2;"), paper(printer));
        }
        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(2, jobs.size(), Files.readString(journal));
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, jobs.get(0).result());
        assertTrue(jobs.get(0).reason().contains("interrupted"), jobs.get(0).reason());
        assertEquals(Zt7310JobOutcome.Result.DELIVERED, jobs.get(1).result());
        assertEquals(2, jobs.get(1).job());
    }

    /**
     * A journal whose last record a power loss cut: the next job starts on a line of its
     * own and is listed, and the cut job is listed as cut.
     */
    @Test
    void aJournalCutByAPowerLossListsTheNextJob() throws Exception {
        Path journal = folder.resolve("cut.jsonl");
        Files.writeString(journal, "{\"job\":1,\"event\":\"start\",\"time\":\"t\",\"line\":\"printer port x:1\"}\n"
                + "{\"job\":1,\"event\":\"end\",\"time\":\"u\",\"outco", StandardCharsets.UTF_8);
        try (RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            bind(printer.port()).journal(journal);
            assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
            assertEquals(0, driver.run("", "ENTRY-2;"));
            assertEquals(0, driver.native_.deviceClose(), () -> port.lastFailure());
        }
        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(2, jobs.size(), Files.readString(journal));
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, jobs.get(0).result());
        assertTrue(jobs.get(0).reason().contains("end record of this job was cut short"), jobs.get(0).reason());
        assertEquals(2, jobs.get(1).job());
        assertEquals(Zt7310JobOutcome.Result.DELIVERED, jobs.get(1).result());
        assertEquals(HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256")
                .digest("ENTRY-2;".getBytes(StandardCharsets.US_ASCII))), jobs.get(1).sha256());
    }

    /** A journal an earlier release wrote, its next record appended onto the cut line, reads whole. */
    @Test
    void aRecordWrittenOntoACutLineIsRead() throws Exception {
        Path journal = folder.resolve("old.jsonl");
        Files.writeString(journal, "{\"job\":1,\"event\":\"start\",\"time\":\"t\",\"line\":\"x\"}\n"
                + "{\"job\":1,\"event\":\"end\",\"time\":\"u\",\"outcome\":\"deliv"
                + "{\"job\":2,\"event\":\"start\",\"time\":\"v\",\"line\":\"x\"}\n", StandardCharsets.UTF_8);
        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(2, jobs.size());
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, jobs.get(0).result());
        assertTrue(jobs.get(0).reason().contains("cut short"), jobs.get(0).reason());
        // The second job has a start and no end: it may have been cut off by a crash.
        assertEquals(2, jobs.get(1).job());
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, jobs.get(1).result());
        assertTrue(jobs.get(1).reason().contains("no end"), jobs.get(1).reason());
    }

    private static List<String> paper(RawPrinter printer) {
        return printer.jobs().stream().map(job -> new String(job, StandardCharsets.US_ASCII)).toList();
    }

    /**
     * A raw-port printer stopped past the write timeout: the job ends unknown; once the
     * printer goes on and closes the connection in order, settle says delivered, and the
     * journal holds the end and the settle, the desk's reference with them.
     */
    @Test
    void anUnknownJobSettlesWhenThePrinterGoesOn() throws Exception {
        Path journal = folder.resolve("settle.jsonl");
        try (RawPrinter printer = new RawPrinter(Long.MAX_VALUE).stopped()) {
            port = Zt7310LinePort.tcp("127.0.0.1", printer.port()).writeTimeout(1500).journal(journal);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            port.jobReference("6222-01 \u6c34\u7535\u8d39 line 4");
            assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
            assertEquals(0, driver.run("", "ENTRY-4;"));
            assertEquals(-2, driver.native_.deviceClose(), () -> port.lastFailure());
            Zt7310JobOutcome first = port.lastOutcome();
            assertEquals(Zt7310JobOutcome.Result.UNKNOWN, first.result());
            assertEquals("6222-01 \u6c34\u7535\u8d39 line 4", first.reference());
            // Nothing learnt yet: the first answer.
            assertEquals(first, port.settle(0));

            printer.resume();
            long resumed = System.nanoTime();
            Zt7310JobOutcome settled = port.settle(10_000);
            long took = TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - resumed);
            assertEquals(Zt7310JobOutcome.Result.DELIVERED, settled.result(), settled::toString);
            assertTrue(took < 1000, "settled " + took + " ms after the printer went on");
            assertTrue(settled.reason().contains("in order"), settled.reason());
            assertEquals(List.of("ENTRY-4;"), paper(printer));
            // The job's first answer stands.
            assertEquals(-2, port.close((byte) 0));
        }
        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(1, jobs.size());
        Zt7310Journal.Entry job = jobs.get(0);
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, job.result());
        assertEquals(Zt7310JobOutcome.Result.DELIVERED, job.settledResult());
        assertEquals(Zt7310JobOutcome.Result.DELIVERED, job.finalResult());
        assertEquals("6222-01 \u6c34\u7535\u8d39 line 4", job.reference());
        List<String> lines = Files.readAllLines(journal, StandardCharsets.UTF_8);
        assertEquals(3, lines.size(), lines::toString);
        assertTrue(lines.get(2).contains("\"event\":\"settle\""), lines.get(2));
        assertEquals(Zt7310Journal.Verification.Status.INTACT, Zt7310Journal.verify(journal).status());
    }

    /** The next job lets go of a watch in progress at once, and the watch is recorded as such. */
    @Test
    void theNextJobEndsTheWatch() throws Exception {
        Path journal = folder.resolve("watch.jsonl");
        try (RawPrinter stopped = new RawPrinter(Long.MAX_VALUE).stopped()) {
            port = Zt7310LinePort.tcp("127.0.0.1", stopped.port()).writeTimeout(1000).journal(journal);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
            assertEquals(0, driver.run("", "ENTRY-5;"));
            assertEquals(-2, driver.native_.deviceClose());
            long started = System.nanoTime();
            assertTrue(driver.native_.deviceOpen() <= 0);
            assertTrue(TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - started) < 2000);
            assertEquals(Zt7310JobOutcome.Result.UNKNOWN, port.settle(5000).result());
            stopped.resume();
        }
        Zt7310Journal.Entry first = Zt7310Journal.read(journal).get(0);
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, first.finalResult());
        assertTrue(first.settledReason().contains("another job"), first.settledReason());
    }

    /** A reference longer than the bound is refused at once. */
    @Test
    void aReferenceTooLongIsRefused() throws Exception {
        try (RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            bind(printer.port());
            IllegalArgumentException refused = assertThrows(IllegalArgumentException.class,
                    () -> port.jobReference("x".repeat(201)));
            assertTrue(refused.getMessage().contains("at most 200"), refused.getMessage());
            port.jobReference("x".repeat(200));
        }
    }

    /**
     * A journal set aside by size: every job is read once across the files, the chain runs
     * from one file into the next, and a line changed in a file set aside breaks it there.
     */
    @Test
    void aJournalSetAsideBySizeIsReadAndVerifiedWhole() throws Exception {
        Path journal = folder.resolve("desk.jsonl");
        try (RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            bind(printer.port()).journal(journal, 4096);
            for (int entry = 1; entry <= 30; entry++) {
                port.jobReference("entry " + entry);
                assertEquals(0, driver.native_.deviceOpen(), () -> port.lastFailure());
                assertEquals(0, driver.run("", "ENTRY-" + entry + ";"));
                assertEquals(0, driver.native_.deviceClose(), () -> port.lastFailure());
            }
        }
        List<Path> files = Zt7310Journal.files(journal);
        assertTrue(files.size() >= 3, files::toString);
        for (Path part : files.subList(0, files.size() - 1)) {
            assertTrue(Files.size(part) < 4096 + 1024, part + " holds " + Files.size(part) + " bytes");
        }
        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(30, jobs.size());
        for (int i = 0; i < 30; i++) {
            assertEquals(i + 1, jobs.get(i).job());
            assertEquals("entry " + (i + 1), jobs.get(i).reference());
            assertEquals(Zt7310JobOutcome.Result.DELIVERED, jobs.get(i).result());
        }
        Zt7310Journal.Verification whole = Zt7310Journal.verify(journal);
        assertEquals(Zt7310Journal.Verification.Status.INTACT, whole.status(), whole::toString);

        Path first = files.get(0);
        List<String> lines = new java.util.ArrayList<>(Files.readAllLines(first, StandardCharsets.UTF_8));
        lines.set(2, lines.get(2).replace("ENTRY", "ENTRX").replace("entry 2", "entry 9"));
        Files.write(first, lines, StandardCharsets.UTF_8);
        Zt7310Journal.Verification broken = Zt7310Journal.verify(journal);
        assertEquals(Zt7310Journal.Verification.Status.BROKEN, broken.status(), broken::toString);
        assertEquals(3, broken.line());
        assertTrue(broken.toString().contains("line 3 of desk.jsonl.1 was changed"), broken::toString);
    }
}
