package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.Bytes;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import zt7310.testsupport.PrivateSpooler;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * The command-line tool's printer lines (--device with --line, --tcp, --queue,
 * --write-timeout, --status device), run as ./zt7310 runs it, in a JVM of its own under
 * -Xcheck:jni, against the same peers as the line port's tests.
 */
@Timeout(value = 300, unit = TimeUnit.SECONDS)
class ToolLineTest {
    private static final String[] REQUESTS = {"BOLDFONT | A", "RLTROW 2 NORMFONT | line\ntwo", "ABSCOL 10 | $12"};

    @TempDir Path folder;

    private static final class Run {
        final int status;
        final String out;
        final String err;

        Run(int status, String out, String err) {
            this.status = status;
            this.out = out;
            this.err = err;
        }

        @Override public String toString() {
            return "exit " + status + "\nstdout:\n" + out + "\nstderr:\n" + err;
        }
    }

    @BeforeEach
    void configuration() throws IOException {
        ConfigFile.write(ConfigFile.STANDARD);
        Files.copy(ConfigFile.PATH, folder.resolve("printer.ini"));
    }

    private Run tool(String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(System.getenv("ZT7310_JAVA"), "-Xcheck:jni", "-XX:+UseSerialGC",
                "-Djava.awt.headless=true", "-Djava.library.path=" + System.getenv("ZT7310_TOOL_LIBRARY_PATH"),
                "-Dzt7310.userDir=" + folder, "-cp", System.getenv("ZT7310_TOOL_CLASSPATH"), "zt7310.tool.cli.Main"));
        command.addAll(List.of(args));
        Path work = Files.createTempDirectory(folder, "work");
        ProcessBuilder builder = new ProcessBuilder(command).directory(work.toFile())
                .redirectOutput(work.resolve("stdout").toFile()).redirectError(work.resolve("stderr").toFile());
        builder.environment().put("LC_ALL", "C.UTF-8");
        Process process = builder.start();
        assertTrue(process.waitFor(120, TimeUnit.SECONDS), "the tool did not end: " + String.join(" ", args));
        Run run = new Run(process.exitValue(), Files.readString(work.resolve("stdout"), StandardCharsets.UTF_8),
                Files.readString(work.resolve("stderr"), StandardCharsets.UTF_8));
        assertTrue(!(run.out + run.err).matches("(?s).*(WARNING in native method|FATAL ERROR in native method).*"),
                run.toString());
        return run;
    }

    private static String[] with(String[] first, String... rest) {
        List<String> all = new ArrayList<>(List.of(first));
        Collections.addAll(all, rest);
        return all.toArray(new String[0]);
    }

    /** The bytes the requests make, as a capture file holds them. */
    private byte[] captured() throws Exception {
        Run run = tool(with(new String[] {"print", "--quiet", "--config", "printer.ini", "--capture", "job.prn"}, REQUESTS));
        assertEquals(0, run.status, run::toString);
        return Files.readAllBytes(folder.resolve("job.prn"));
    }

    /**
     * lines --status asks each line given by address from its source: a TCP port's SNMP
     * agent (snmpd, reporting no paper), a serial line's status request (socat's terminal,
     * its far end answering 20), and an agent that does not answer.
     */
    @Test
    void linesShowsEachLinesStatusFromItsSource() throws Exception {
        Path root = Files.createDirectories(folder.resolve("root"));
        int noSpooler;
        try (java.net.ServerSocket gone = new java.net.ServerSocket(0, 1, java.net.InetAddress.getLoopbackAddress())) {
            noSpooler = gone.getLocalPort();
        }
        try (Snmpd snmpd = Snmpd.start(Files.createDirectories(folder.resolve("snmpd")));
                SocatTerminal terminal = new SocatTerminal(folder)) {
            snmpd.state("2 3 40 00");
            Thread answering = new Thread(() -> {
                int answered = 0;
                try {
                    while (!Thread.currentThread().isInterrupted()) {
                        byte[] arrived = terminal.arrived();
                        for (; answered + 1 < arrived.length; answered++) {
                            if (arrived[answered] == 0x10 && arrived[answered + 1] == 0x05) terminal.send(0x20);
                        }
                        Thread.sleep(10);
                    }
                } catch (InterruptedException | IOException e) {
                    // the test is over
                }
            });
            answering.setDaemon(true);
            answering.start();
            String agent = "tcp:127.0.0.1:9?snmp,community=" + Snmpd.COMMUNITY + ",snmp-port=" + snmpd.port;
            String silent = "tcp:127.0.0.1:9?snmp,snmp-port=" + Snmpd.freeUdpPort();
            String serial = "serial:" + terminal.tty + "?9600,8N1,ask=1005,reply=1,paper=0:20:00";
            try {
                Run run = tool("lines", "--status", "--root", root.toString(), "--server", "127.0.0.1:" + noSpooler,
                        agent, silent, serial);
                assertEquals(0, run.status, run.toString());
                List<String> rows = List.of(run.out.split("\n"));
                assertTrue(rows.get(0).startsWith("ADDRESS") && rows.get(0).endsWith("STATUS"), run.toString());
                assertTrue(rows.stream().anyMatch(row -> row.startsWith(agent) && row.endsWith(
                        "not ready (100): SNMP agent 127.0.0.1:" + snmpd.port + ": device running, printer idle,"
                        + " errors: no paper: not ready: no paper")), run.toString());
                assertTrue(rows.stream().anyMatch(row -> row.startsWith(silent) && row.contains("ready: SNMP agent")
                        && row.endsWith("answered ready")), run.toString());
                assertTrue(rows.stream().anyMatch(row -> row.startsWith(serial) && row.endsWith(
                        "not ready (100): the printer answered 20: not ready: no paper (byte 0 & 20 is 20, not 00)")),
                        run.toString());
                // Nothing but the requests went to the serial printer: at the open, for 101 and for 100.
                assertEquals("10 05 10 05 10 05", Bytes.hex(terminal.arrived()));

                Run refused = tool("lines", agent);
                assertEquals("addresses are asked with --status", refused.err.strip().replaceFirst("^.*: ", ""),
                        refused.toString());
            } finally {
                answering.interrupt();
                answering.join(5000);
            }
        }
    }

    @Test
    void aSerialLineGetsTheJobWholeAndAnswersTheStatus() throws Exception {
        byte[] expected = captured();
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            Run run = tool(with(new String[] {"print", "--config", "printer.ini", "--device", terminal.tty.toString(),
                "--line", "19200,8N1", "--status", "device", "INP | "}, REQUESTS));
            assertEquals(0, run.status, run::toString);
            assertTrue(run.out.contains("status 100 -> 0 (the device has no modem lines to ask (Inappropriate ioctl for"
                    + " device): answered ready)"), run.out);
            assertTrue(run.out.contains("to serial line " + terminal.tty + " (19200,8N1,none,ready=dsr); the line sent every"
                    + " byte\n"), run.out);
            assertEquals(Bytes.hex(expected), Bytes.hex(terminal.arrived(expected.length + 1, Duration.ofSeconds(5))));
        }
    }

    /** Without its settings a terminal is refused: written as it was left, it would turn each LF into CR LF. */
    @Test
    void aTerminalWithoutSettingsIsRefused() throws Exception {
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            Run run = tool(with(new String[] {"print", "--config", "printer.ini", "--device", terminal.tty.toString()},
                    REQUESTS));
            assertEquals(2, run.status, run::toString);
            assertEquals("zt7310: cannot open device " + terminal.tty + ": a serial line, not a printer device: open it as a"
                    + " serial line, with its settings (--line gives them)\n", run.err);
            assertEquals(0, terminal.arrived(1, Duration.ofMillis(200)).length);
        }
    }

    /**
     * The printer holds XOFF once the job has begun: the job ends at the write timeout, with
     * the bytes taken; some of them left the computer, so its outcome is unknown (exit 5).
     */
    @Test
    void aStalledSerialLineEndsTheJobAtTheWriteTimeout() throws Exception {
        Path job = folder.resolve("long.job");
        List<String> lines = new ArrayList<>();
        for (int i = 0; i < 500; i++) lines.add("CR | " + "x".repeat(4000));
        Files.write(job, lines, StandardCharsets.UTF_8);
        try (SocatTerminal terminal = new SocatTerminal(folder)) {
            Thread printer = new Thread(() -> {
                try {
                    terminal.arrived(1, Duration.ofSeconds(60));
                    terminal.send(0x13);
                } catch (IOException | InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            });
            printer.start();
            Run run = tool("run", "--quiet", "--config", "printer.ini", "--device", terminal.tty.toString(),
                    "--line", "9600,8N1,xonxoff", "--write-timeout", "1", job.toString());
            printer.join();
            assertEquals(5, run.status, run::toString);
            assertTrue(run.err.matches("zt7310: cannot write to serial line " + terminal.tty.toString().replace(".", "\\.")
                    + " \\(9600,8N1,xonxoff,ready=dsr\\): the line took no byte for 1000 ms \\(write timeout\\) \\(the line took"
                    + " \\d+ of these \\d+ bytes, \\d+ since it was opened\\); \\d+ bytes? written; unknown: check the"
                    + " paper before printing again\n"), run.err);
            assertTrue(terminal.arrived().length < 500 * 4001, "the whole job went out");
        }
    }

    @Test
    void aNetworkPrinterConfirmsTheJobOrNot() throws Exception {
        byte[] expected = captured();
        Path device = Files.createFile(folder.resolve("lp0"));
        try (P910nd printer = P910nd.start(folder, device)) {
            Run run = tool(with(new String[] {"print", "--quiet", "--config", "printer.ini", "--tcp",
                printer.host + ":" + printer.port}, REQUESTS));
            assertEquals(0, run.status, run::toString);
            assertTrue(run.out.contains("; the printer closed the connection after the job\n"), run.out);
        }
        assertEquals(Bytes.hex(expected), Bytes.hex(Files.readAllBytes(device)));

        Path fifo = folder.resolve("lp1");
        assertEquals(0, new ProcessBuilder("mkfifo", fifo.toString()).start().waitFor());
        try (P910nd printer = P910nd.start(folder, fifo)) {
            String address = printer.host + ":" + printer.port;
            Run run = tool(with(new String[] {"print", "--quiet", "--config", "printer.ini", "--tcp", address,
                "--write-timeout", "2"}, REQUESTS));
            // p910nd took the job, but its printer never did: some of it may be printed.
            assertEquals(5, run.status, run::toString);
            assertEquals("zt7310: printer port " + address + ": the printer kept the connection open for 2000 ms after the end"
                    + " of the job; the printer acknowledged " + expected.length + " of its " + expected.length + " bytes (the"
                    + " line took " + expected.length + " bytes); " + expected.length + " bytes written; unknown: check the"
                    + " paper before printing again\n", run.err);
        }
    }

    @Test
    void aJobThroughAQueueReachesThePrinter() throws Exception {
        byte[] expected = captured();
        try (ServedPrinter served = ServedPrinter.start(folder, folder.resolve("printer.ini"), "TEST");
                PrivateSpooler spooler = PrivateSpooler.start()) {
            spooler.addRawQueue("passbook", "socket://127.0.0.1:" + served.port);
            Run run = tool(with(new String[] {"print", "--config", "printer.ini", "--queue", "passbook", "--spooler",
                spooler.server, "--write-timeout", "30", "--status", "device", "INIT | "}, REQUESTS));
            assertEquals(0, run.status, run + "\n" + spooler.log());
            assertTrue(run.out.contains("status 101 -> 0 (queue idle (none): ready)"), run.out);
            assertTrue(run.out.contains("to print queue passbook at " + spooler.server + "; the spooler completed the job\n"),
                    run.out);
            // INIT sends the reset sequence (1B 40) first.
            byte[] job = served.job(1, expected.length + 2, Duration.ofSeconds(60));
            assertEquals("1B 40 " + Bytes.hex(expected), Bytes.hex(job));
        }
    }

    /**
     * A stopped queue: the job has not started printing at the end of the wait, so it is
     * withdrawn at the spooler (it never prints once the queue starts) and the run says it
     * was not printed (exit 4). The journal has the job with the spooler's number for it.
     */
    @Test
    void aJobOnAStoppedQueueIsWithdrawnAndReportedNotPrinted() throws Exception {
        try (ServedPrinter served = ServedPrinter.start(folder, folder.resolve("printer.ini"), "TEST");
                PrivateSpooler spooler = PrivateSpooler.start()) {
            spooler.run("lpadmin", "-p", "passbook", "-E", "-v", "socket://127.0.0.1:" + served.port);
            spooler.run("cupsdisable", "passbook");
            Run run = tool(with(new String[] {"print", "--quiet", "--config", "printer.ini", "--queue", "passbook",
                "--spooler", spooler.server, "--write-timeout", "2", "--journal", "jobs.jsonl"}, REQUESTS));
            assertEquals(4, run.status, run + "\n" + spooler.log());
            assertTrue(run.err.startsWith("zt7310: print queue passbook at " + spooler.server + ": "), run.err);
            assertTrue(run.err.endsWith(" bytes written; not printed: safe to print again\n"), run.err);
            assertEquals("", spooler.run("lpstat", "-o", "passbook").trim());
            spooler.run("cupsenable", "passbook");

            Run listing = tool("journal", "jobs.jsonl");
            assertEquals(0, listing.status, listing::toString);
            String[] rows = listing.out.split("\n");
            assertEquals(3, rows.length, listing.out);
            assertTrue(rows[1].matches("  1  \\S+Z  print queue passbook at " + spooler.server.replace(".", "\\.")
                    + "  not printed +(\\d+) +\\1 +[1-9]\\d*  \\S.*"), rows[1]);
            assertEquals("journal jobs.jsonl: 1 job; 0 delivered, 1 not printed, 0 unknown", rows[2]);
            // Started again, the queue has nothing to send.
            Thread.sleep(2000);
            assertTrue(!served.logged().contains("job 1 from "), served.logged());
        }
    }

    /**
     * A journal whose last record a power loss cut: the port's next job starts on a line of
     * its own, and the tool lists both, the cut one as cut.
     */
    @Test
    void theJournalListsTheJobAfterACutRecord() throws Exception {
        Path journal = folder.resolve("cut.jsonl");
        Files.writeString(journal, "{\"job\":1,\"event\":\"start\",\"time\":\"2026-03-08T09:14:02Z\",\"line\":\"x\"}\n"
                + "{\"job\":1,\"event\":\"end\",\"time\":\"2026-03-08T09:1", StandardCharsets.UTF_8);
        try (RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            Zt7310LinePort port = Zt7310LinePort.tcp("127.0.0.1", printer.port()).journal(journal);
            try {
                assertEquals(0, port.open((byte) 1), port::lastFailure);
                port.write((byte) 1, Bytes.ascii("ENTRY;"), 6);
                assertEquals(0, port.close((byte) 1), port::lastFailure);
            } finally {
                port.close();
            }
        }
        Run listing = tool("journal", journal.toString());
        assertEquals(0, listing.status, listing::toString);
        String[] rows = listing.out.split("\n");
        assertEquals(4, rows.length, listing.out);
        assertTrue(rows[1].matches("  1  .*  unknown .*end record of this job was cut short.*"), rows[1]);
        assertTrue(rows[2].matches("  2  \\S+Z  printer port 127\\.0\\.0\\.1:\\d+  delivered +6 +6 .*"), rows[2]);
        assertTrue(rows[3].startsWith("journal " + journal + ": 2 jobs; 1 delivered, 0 not printed, 1 unknown"), rows[3]);
    }

    /**
     * An unknown job, as the teller meets it: --unknown names it with the desk's
     * reference, --preview draws what it sent, resolve closes it out, and --verify finds
     * any earlier line changed after the fact.
     */
    @Test
    void anUnknownJobIsSeenResolvedAndTheJournalVerified() throws Exception {
        Path journal = folder.resolve("desk.jsonl");
        try (RawPrinter jammed = new RawPrinter(Long.MAX_VALUE).stopped()) {
            Zt7310LinePort port = Zt7310LinePort.tcp("127.0.0.1", jammed.port()).writeTimeout(1000).settleWindow(0)
                    .journal(journal);
            try {
                port.jobReference("6222-01 entry 9");
                assertEquals(0, port.open((byte) 1), port::lastFailure);
                byte[] entry = Bytes.ascii("ENTRY-9 2024-03-08 -318.40");
                port.write((byte) 1, entry, entry.length);
                assertEquals(-2, port.close((byte) 1));
            } finally {
                port.close();
                jammed.resume();
            }
        }
        Run unknown = tool("journal", journal.toString(), "--unknown");
        assertEquals(0, unknown.status, unknown::toString);
        String[] rows = unknown.out.split("\n");
        assertEquals(3, rows.length, unknown.out);
        assertTrue(rows[1].matches("  1  .*  unknown .*  6222-01 entry 9  .*"), rows[1]);

        Run drawn = tool("journal", journal.toString(), "--preview", "1", folder.resolve("job1.pdf").toString());
        assertEquals(0, drawn.status, drawn::toString);
        assertTrue(Files.size(folder.resolve("job1.pdf")) > 1000, drawn::toString);
        assertTrue(drawn.out.contains("ENTRY-9 2024-03-08 -318.40"), drawn.out);

        Run resolved = tool("journal", journal.toString(), "resolve", "1", "printed", "--by", "teller 7", "--note",
                "on the passbook");
        assertEquals(0, resolved.status, resolved::toString);
        Run none = tool("journal", journal.toString(), "--unknown");
        assertTrue(none.out.contains("no job to check"), none.out);
        Run again = tool("journal", journal.toString(), "resolve", "1", "not-printed");
        assertEquals(2, again.status, again::toString);
        assertTrue(again.err.contains("is delivered, not unknown"), again.err);

        Run intact = tool("journal", journal.toString(), "--verify");
        assertEquals(0, intact.status, intact::toString);
        // A byte of the first line changed after the fact: the second names it no more.
        List<String> lines = new ArrayList<>(Files.readAllLines(journal, StandardCharsets.UTF_8));
        lines.set(0, lines.get(0).replace("entry 9", "entry 8"));
        Files.write(journal, lines, StandardCharsets.UTF_8);
        Run broken = tool("journal", journal.toString(), "--verify");
        assertEquals(6, broken.status, broken::toString);
        assertTrue(broken.out.contains("line 1 was changed"), broken.out);
    }
}
