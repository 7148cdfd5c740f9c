package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * --journal and ./zt7310 journal: jobs to loopback printers write the journal as they go,
 * and the listing shows each job's outcome; a job whose tool was killed mid-job (SIGKILL)
 * has a start and no end, and is listed as one to check.
 */
class JournalTest {
    /** 79 bytes (see DeliveryTest). */
    private static final String[] JOB = {"BOLDFONT ABSCOL 5 | $12", "ABSCOL 70 | xxxxxxxx"};
    private static final int TIMEOUT_MILLIS = 60_000;
    private static final String STARTED = "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?Z";

    @TempDir Path user;
    private static ExecutorService printers;

    @BeforeAll
    static void start() {
        printers = Executors.newCachedThreadPool();
    }

    @AfterAll
    static void stop() {
        printers.shutdownNow();
    }

    private Tool.Run tool(String... args) throws IOException, InterruptedException {
        return Tool.run(user, args);
    }

    private static ServerSocket listener() throws IOException {
        ServerSocket port = new ServerSocket(0, 1, InetAddress.getLoopbackAddress());
        port.setSoTimeout(TIMEOUT_MILLIS);
        return port;
    }

    private static String[] print(ServerSocket port, String... options) {
        String[] head = {"print", "--quiet", "--config", "printer.ini", "--tcp", "127.0.0.1:" + port.getLocalPort(),
            "--journal", "jobs.jsonl"};
        String[] all = new String[head.length + options.length + JOB.length];
        System.arraycopy(head, 0, all, 0, head.length);
        System.arraycopy(options, 0, all, head.length, options.length);
        System.arraycopy(JOB, 0, all, head.length + options.length, JOB.length);
        return all;
    }

    /** A printer that reads the job and closes the connection after it: delivered. */
    private Future<byte[]> takesTheJob(ServerSocket port) {
        return printers.submit(() -> {
            try (Socket connection = port.accept(); InputStream in = connection.getInputStream()) {
                return in.readAllBytes();
            }
        });
    }

    /** A printer that reads the job and keeps its side open until released. */
    private void holdsTheConnection(ServerSocket port, CountDownLatch release) {
        printers.submit(() -> {
            try (Socket connection = port.accept(); InputStream in = connection.getInputStream()) {
                in.readAllBytes();
                release.await(TIMEOUT_MILLIS, TimeUnit.MILLISECONDS);
            }
            return null;
        });
    }

    @Test
    void theListingShowsEachJobOfARealJournalAndTheOnesToCheck() throws Exception {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        String first;
        try (ServerSocket port = listener()) {
            first = "printer port 127.0.0.1:" + port.getLocalPort();
            Future<byte[]> received = takesTheJob(port);
            tool(print(port)).expect(0);
            assertEquals(79, received.get(TIMEOUT_MILLIS, TimeUnit.MILLISECONDS).length);
        }
        String second;
        CountDownLatch release = new CountDownLatch(1);
        try (ServerSocket port = listener()) {
            second = "printer port 127.0.0.1:" + port.getLocalPort();
            holdsTheConnection(port, release);
            Tool.Run run = tool(print(port, "--tcp-wait", "1")).expect(5);
            release.countDown();
            assertTrue(run.err.endsWith("; unknown: check the paper before printing again\n"), run.err);
        }

        String[] rows = tool("journal", "jobs.jsonl").expect(0).out.split("\n");
        assertEquals(4, rows.length, String.join("\n", rows));
        assertTrue(rows[0].matches("job +started +line +outcome +sent +taken +spooler +reference +reason"), rows[0]);
        assertTrue(rows[1].matches("  1  " + STARTED + "  " + first + " +delivered +79 +79 +- +- +-"), rows[1]);
        assertTrue(rows[2].matches("  2  " + STARTED + "  " + second + " +unknown +79 +79 +- +- +the printer kept the"
                + " connection open for 1000 ms after the end of the job; the printer acknowledged 79 of its 79 bytes \\(the line"
                + " took 79 bytes\\)"), rows[2]);
        assertEquals("journal jobs.jsonl: 2 jobs; 1 delivered, 0 not printed, 1 unknown: check the paper before printing"
                + " it again", rows[3]);
        // The columns line up under their headings.
        assertEquals(rows[0].indexOf("outcome"), rows[1].indexOf("delivered"));
        assertEquals(rows[0].indexOf("outcome"), rows[2].indexOf("unknown"));

        String[] unknown = tool("journal", "--unknown", "jobs.jsonl").expect(0).out.split("\n");
        assertEquals(3, unknown.length, String.join("\n", unknown));
        assertTrue(unknown[1].startsWith("  2  "), unknown[1]);
        assertEquals("journal jobs.jsonl: 1 of 2 jobs to check: look at the paper before printing it again", unknown[2]);

        String json = tool("journal", "--json", "--unknown", "jobs.jsonl").expect(0).out;
        assertTrue(json.matches("\\{\"job\":2,\"started\":\"" + STARTED + "\",\"ended\":\"" + STARTED + "\",\"line\":\""
                + second + "\",\"outcome\":\"unknown\",\"reason\":\"the printer kept [^\"]*\",\"sent\":79,\"taken\":79,"
                + "\"sha256\":\"[0-9a-f]{64}\",\"spoolerJob\":0,\"reference\":null,"
                // The tool lets go of the line at once: the watch learnt nothing, and says so.
                + "\"settled\":\"unknown\",\"settledReason\":\"[^\"]*the port let go of the line[^\"]*\","
                + "\"resolution\":null,\"finalOutcome\":\"unknown\"}\n"), json);
    }

    /**
     * The tool is killed (SIGKILL) while it waits for the printer to close the connection:
     * the journal holds the job's start, synced before the first byte, and no end. The
     * listing shows it as unknown, its bytes not known. A journal cut in the middle of a
     * record (a crash while writing the end) reads the same way.
     */
    @Test
    void aJobCutOffByAKillIsOneToCheck() throws Exception {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        Path journal = user.resolve("jobs.jsonl");
        CountDownLatch release = new CountDownLatch(1);
        try (ServerSocket port = listener()) {
            holdsTheConnection(port, release);
            Path work = Files.createTempDirectory(user, "work");
            Process tool = new ProcessBuilder(Tool.command(user, print(port, "--tcp-wait", "600"))).directory(work.toFile())
                    .redirectOutput(work.resolve("stdout").toFile()).redirectError(work.resolve("stderr").toFile()).start();
            try {
                long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(TIMEOUT_MILLIS);
                while (!(Files.exists(journal) && Files.readString(journal).contains("\"event\":\"start\""))) {
                    assertTrue(tool.isAlive(), "the tool ended before its job started");
                    assertTrue(System.nanoTime() < deadline, "no job started");
                    Thread.sleep(50);
                }
                assertTrue(tool.isAlive(), "the tool ended");
            } finally {
                tool.destroyForcibly();  // SIGKILL: no shutdown hook runs
                assertTrue(tool.waitFor(TIMEOUT_MILLIS, TimeUnit.MILLISECONDS));
                release.countDown();
            }
            assertEquals(128 + 9, tool.exitValue());
        }
        assertFalse(Files.readString(journal).contains("\"event\":\"end\""), Files.readString(journal));

        String[] rows = tool("journal", "--unknown", "jobs.jsonl").expect(0).out.split("\n");
        assertEquals(3, rows.length, String.join("\n", rows));
        assertTrue(rows[1].matches("  1  " + STARTED + "  printer port 127\\.0\\.0\\.1:\\d+  unknown +\\? +\\? +- +- +the"
                + " journal has no end for this job: it may have been cut off by a crash"), rows[1]);

        // A second job's end, cut short by a crash while it was written.
        Files.writeString(journal, "{\"job\":2,\"event\":\"start\",\"time\":\"2026-03-08T09:14:02.120Z\",\"line\":\"print"
                + " queue passbook\"}\n{\"job\":2,\"event\":\"end\",\"time\":\"2026-03-08T09:14:04.871Z\",\"outcome\":\"deliv",
                StandardCharsets.UTF_8, java.nio.file.StandardOpenOption.APPEND);
        String listing = tool("journal", "jobs.jsonl").expect(0).out;
        assertTrue(listing.matches("(?s).*\n  2  2026-03-08T09:14:02\\.120Z +print queue passbook +unknown +\\? +\\? +- +- +the"
                + " journal's end record of this job was cut short[^\n]*\n.*"), listing);
        assertTrue(listing.endsWith("journal jobs.jsonl: 2 jobs; 0 delivered, 0 not printed, 2 unknown: check the paper"
                + " before printing them again\n"), listing);
    }

    /** A journal that cannot be kept stops the run before anything is sent; one that is not there cannot be listed. */
    @Test
    void aJournalThatCannotBeKeptOrReadIsRefused() throws Exception {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        try (ServerSocket port = listener()) {
            port.setSoTimeout(1);
            String[] args = print(port);
            args[7] = "no-folder/jobs.jsonl";
            Tool.Run run = tool(args).expect(2);
            assertEquals("zt7310: cannot keep the journal no-folder/jobs.jsonl: no such file or directory; nothing sent\n",
                    run.err);
            assertEquals("nothing reached the printer", accepted(port));
        }
        Tool.Run capture = tool("print", "--config", "printer.ini", "--capture", "out.bin", "--journal", "jobs.jsonl",
                JOB[0]).expect(2);
        assertTrue(capture.err.startsWith("zt7310: --journal goes with --device, --tcp or --queue\n"), capture.err);
        assertFalse(Files.exists(user.resolve("jobs.jsonl")));

        Tool.Run missing = tool("journal", "jobs.jsonl").expect(2);
        assertEquals("zt7310: cannot read the journal jobs.jsonl: no such file or directory\n", missing.err);
    }

    private static String accepted(ServerSocket port) {
        try {
            port.accept().close();
            return "a connection came";
        } catch (IOException e) {
            return "nothing reached the printer";
        }
    }
}
