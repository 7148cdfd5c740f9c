package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310Journal;
import com.vemo.qz.qzm.ui.device.jvmtest.Bytes;
import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * The example application, examples/PassbookDesk.java, run from its source as its README
 * says, under JNI checking, printing one entry through the line port to real peers; its
 * result is what it prints and its exit status. The bytes are those it writes to a file,
 * which the release's test checks against the bytes worked out by hand.
 */
@Timeout(value = 300, unit = TimeUnit.SECONDS)
class ExampleTest {
    private static final Path SOURCE = Path.of(System.getenv("ZT7310_SOURCE_DIR"));
    private static final List<String> ENTRY = List.of("--line", "3", "2024-03-08", "水电费", "-318.40", "4681.60");

    @TempDir Path folder;

    private static final class Run {
        final int status;
        final String out;

        Run(int status, String out) {
            this.status = status;
            this.out = out;
        }
    }

    @BeforeEach
    void configuration() throws IOException {
        Files.createDirectories(folder.resolve("etc"));
        Files.copy(SOURCE.resolve("etc/Zt7310Driver.ini"), folder.resolve("etc/Zt7310Driver.ini"));
    }

    private Run example(String... output) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Xcheck:jni", "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-cp", System.getenv("ZT7310_DRIVER_JAR"), SOURCE.resolve("examples/PassbookDesk.java").toString()));
        command.addAll(List.of(output));
        command.addAll(ENTRY);
        ProcessBuilder builder = new ProcessBuilder(command).directory(folder.toFile()).redirectErrorStream(true);
        builder.environment().put("LC_ALL", "C.UTF-8");
        Process process = builder.start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(process.waitFor(120, TimeUnit.SECONDS), "the example did not end");
        assertTrue(!out.contains("WARNING"), out);
        return new Run(process.exitValue(), out);
    }

    private byte[] entryAsFile() throws Exception {
        Path file = folder.resolve("entry.prn");
        Run run = example("--file", file.toString());
        assertEquals(0, run.status, run.out);
        return Files.readAllBytes(file);
    }

    @Test
    void anEntryToANetworkPrinterIsPrintedOnceThePrinterHasTakenIt() throws Exception {
        byte[] expected = entryAsFile();
        Path device = Files.createFile(folder.resolve("lp0"));
        try (P910nd printer = P910nd.start(folder, device)) {
            String address = printer.host + ":" + printer.port;
            Run run = example("--tcp", address);
            assertEquals(0, run.status, run.out);
            assertEquals("printed 1 entry from line 3: " + expected.length + " bytes to " + address + "\n", run.out);
        }
        assertEquals(Bytes.hex(expected), Bytes.hex(Files.readAllBytes(device)));
    }

    /**
     * What the example tells the teller when the printer does not confirm the entry, and
     * the exit status that says it: a printer that took the connection and never the job
     * may have printed some of it (5: look at the passbook); a connection refused, or a
     * device that is not there (below), printed nothing (4: print again). Each job is in the
     * journal with that outcome.
     */
    @Test
    void anEntryThePrinterNeverConfirmsIsPrintedAgainOnlyWhenNothingCanBeOnPaper() throws Exception {
        Path fifo = folder.resolve("lp0");
        assertEquals(0, new ProcessBuilder("mkfifo", fifo.toString()).start().waitFor());
        Path journal = folder.resolve("jobs.jsonl");
        try (P910nd printer = P910nd.start(folder, fifo)) {
            Run run = example("--tcp", printer.host + ":" + printer.port, "--timeout", "2", "--journal", journal.toString());
            assertEquals(5, run.status, run.out);
            // The printer is given its last word first: it says nothing more.
            assertTrue(run.out.startsWith("PassbookDesk: the printer has not confirmed the job: checking the printer\n"
                    + "PassbookDesk: printing failed: the printer's port did not close (-2): "
                    + "the printer kept the connection open for 2000 ms after the end of the job"), run.out);
            assertTrue(run.out.contains("\nPassbookDesk: unknown: some of the entries may be on the passbook (job 1: unknown: "
                    + "the printer kept"), run.out);
            assertTrue(run.out.endsWith("); ask the teller to look at the passbook before printing again\n"), run.out);
        }

        int refusing;
        try (ServerSocket free = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            refusing = free.getLocalPort();
        }
        // Run again, the desk finds the entry's job unknown in the journal, and waits for the
        // teller's word rather than print it a second time.
        Run waiting = example("--tcp", "127.0.0.1:" + refusing, "--journal", journal.toString());
        assertEquals(5, waiting.status, waiting.out);
        assertTrue(waiting.out.startsWith("PassbookDesk: job 1 of " + journal + " printed these entries with an unknown"
                + " outcome"), waiting.out);
        assertTrue(waiting.out.contains("resolve 1 printed|not-printed"), waiting.out);
        Zt7310Journal.resolve(journal, 1, false, "teller 7", "the line is blank");

        Run refused = example("--tcp", "127.0.0.1:" + refusing, "--journal", journal.toString());
        assertEquals(4, refused.status, refused.out);
        assertTrue(refused.out.startsWith("PassbookDesk: printing failed: the printer's port did not open (-1): "), refused.out);
        assertTrue(refused.out.endsWith("\nPassbookDesk: not printed: nothing of the entries reached the passbook; print"
                + " them again\n"), refused.out);

        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(2, jobs.size());
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, jobs.get(0).result());
        assertTrue(jobs.get(0).ended() != null && jobs.get(0).sent() > 0, "the first job ended with bytes sent");
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, jobs.get(1).result());
        assertEquals(0, jobs.get(1).sent());
    }

    @Test
    void anEntryToASerialPrinterArrivesWhole() throws Exception {
        byte[] expected = entryAsFile();
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            Run run = example("--serial", terminal.tty.toString(), "--settings", "19200,8N1,xonxoff");
            assertEquals(0, run.status, run.out);
            assertEquals(Bytes.hex(expected), Bytes.hex(terminal.arrived(expected.length + 1, Duration.ofSeconds(5))));
        }
    }

    /** The same line named by one address; a malformed address is refused before anything is sent. */
    @Test
    void anAddressNamesTheLine() throws Exception {
        byte[] expected = entryAsFile();
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            Run run = example("--printer", "serial:" + terminal.tty + "?19200,8N1,xonxoff");
            assertEquals(0, run.status, run.out);
            assertEquals(Bytes.hex(expected), Bytes.hex(terminal.arrived(expected.length + 1, Duration.ofSeconds(5))));
            run = example("--printer", "serial:" + terminal.tty);
            assertEquals(2, run.status, run.out);
            assertTrue(run.out.contains("line address \"serial:" + terminal.tty + "\": a serial line's settings follow a ?"),
                    run.out);
            assertEquals(expected.length, terminal.arrived().length);
        }
    }

    @Test
    void aPrinterThatIsNotThereIsReportedAtTheStart() throws Exception {
        Run run = example("--device", folder.resolve("lp9").toString());
        assertEquals(4, run.status, run.out);
        assertTrue(run.out.startsWith("PassbookDesk: printing failed: the printer's port did not open (-1): "), run.out);
        assertTrue(run.out.contains("No such file or directory"), run.out);
    }
}
