package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.io.InputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import zt7310.testsupport.PrivateSpooler;

/**
 * A job is either kept or visibly refused: senders of ./zt7310 serve (a desk's raw socket,
 * a private print server's raw queue) learn their job is taken only once it is on disk,
 * wait while the printer is busy or its disk full, and see a reset for any job not kept
 * whole.
 */
class ServeIntakeTest {
    /** Connections the printer takes in at once, plus more waiting in its port's queue. */
    private static final int HELD = 70;

    @TempDir static Path user;
    private static final ExecutorService clients = Executors.newCachedThreadPool();

    @BeforeAll
    static void files() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
    }

    @AfterAll
    static void stop() {
        clients.shutdownNow();
    }

    /**
     * Sends a job as `nc -N` does (its bytes, then its side closed) and reads the printer's
     * answer: "closed" when the printer confirmed it, "reset" when it did not take it.
     */
    static String send(int port, byte[] job) throws IOException {
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress("127.0.0.1", port), 10_000);
            socket.setSoTimeout(120_000);
            try {
                socket.getOutputStream().write(job);
                socket.shutdownOutput();
                InputStream in = socket.getInputStream();
                return in.read() == -1 ? "closed" : "answered with bytes";
            } catch (java.net.SocketException e) {
                return "reset";
            }
        }
    }

    private static Future<String> sendLater(int port, byte[] job) {
        return clients.submit(() -> send(port, job));
    }

    /** Waits, bounded, until what is asked holds. */
    private static void await(String what, Check check) throws Exception {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
        while (!check.holds()) {
            if (System.nanoTime() > deadline) fail("not so after 60 s: " + what);
            Thread.sleep(100);
        }
    }

    interface Check {
        boolean holds() throws Exception;
    }

    /**
     * With 70 connections held open and silent, a job from a socket and one from a raw queue
     * wait (the queue never says its job completed) and arrive whole once the held
     * connections go; none is taken only to be dropped.
     */
    @Test
    void jobsWaitWhileConnectionsAreHeld() throws Exception {
        byte[] direct = "sent while the printer was busy\r\n".getBytes(StandardCharsets.US_ASCII);
        byte[] queued = "queued while the printer was busy\r\n".getBytes(StandardCharsets.US_ASCII);
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--idle", "120");
                RawQueue queue = RawQueue.start(printer.printerPort)) {
            List<Socket> held = new ArrayList<>();
            Future<String> sent;
            try {
                for (int i = 0; i < HELD; i++) {
                    Socket socket = new Socket();
                    socket.connect(new InetSocketAddress("127.0.0.1", printer.printerPort), 10_000);
                    held.add(socket);
                }
                sent = sendLater(printer.printerPort, direct);
                queue.print(Files.write(user.resolve("queued.bin"), queued));
                // Long enough for the queue to connect and send: a printer that took and dropped either would have by now.
                Thread.sleep(4_000);
                assertFalse(sent.isDone(), "the job was answered while the printer was busy");
                assertFalse(queue.pending().isEmpty(), "the queue's job left it while the printer was busy:\n" + queue.log());
                assertEquals(List.of(), printer.jobs());
                // A monitor learns that no job is taken for now.
                java.net.http.HttpResponse<byte[]> health = printer.get("/health");
                assertEquals(503, health.statusCode());
                assertTrue(new String(health.body(), StandardCharsets.UTF_8).startsWith("intake is full: 32 jobs are coming in"),
                        new String(health.body(), StandardCharsets.UTF_8));
                assertTrue(new String(printer.bytes("/metrics"), StandardCharsets.UTF_8).contains("\nzt7310_serve_intake_full 1\n"));
            } finally {
                for (Socket socket : held) socket.close();
            }
            assertEquals("closed", sent.get(60, TimeUnit.SECONDS));
            await("the queue's job completed", () -> queue.pending().isEmpty());
            List<Map<String, String>> jobs = printer.awaitEnded(2);
            assertEquals(2, jobs.size(), jobs.toString());
            List<byte[]> got = new ArrayList<>();
            for (Map<String, String> job : jobs) {
                assertEquals("the client closed the connection", job.get("end"), job.toString());
                got.add(printer.bytes("/jobs/" + job.get("id") + "/raw.bin"));
            }
            assertTrue(got.stream().anyMatch(bytes -> java.util.Arrays.equals(bytes, direct)), "the socket's job");
            assertTrue(got.stream().anyMatch(bytes -> java.util.Arrays.equals(bytes, queued)), "the queue's job");
            assertEquals(1, completions(queue), "one queued job, completed once:\n" + queue.log());
            assertEquals(HELD, printer.figure("empty"));
            assertEquals(200, printer.get("/health").statusCode());
            assertEquals(0, printer.figure("refused"));
        }
    }

    /**
     * A job cut by a full disk is kept, cut, with its reason, and its sender sees a reset;
     * while the disk is full the next senders (a socket, a raw queue) wait, and once the
     * disk is enlarged their jobs are taken without a restart, and the cut job's figures
     * reach the disk.
     */
    @Test
    void aFullDiskIsSurvived() throws Exception {
        Path disk = Files.createDirectories(user.resolve("disk"));
        system("mount", "-t", "tmpfs", "-o", "size=2m,mode=0700", "tmpfs", disk.toString());
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", disk.resolve("data").toString());
                RawQueue queue = RawQueue.start(printer.printerPort)) {
            byte[] tooLarge = new byte[3_000_000];
            new Random(7310).nextBytes(tooLarge);
            assertEquals("reset", send(printer.printerPort, tooLarge));
            Map<String, String> cut = printer.awaitEnded(1).get(0);
            assertEquals("true", cut.get("cut"), cut.toString());
            assertTrue(cut.get("end").startsWith("cut as its bytes cannot be kept: ") && cut.get("end").contains("space"), cut.toString());
            long kept = Long.parseLong(cut.get("bytes"));
            assertTrue(kept > 500_000 && kept < tooLarge.length, cut.toString());
            assertArrayEquals(java.util.Arrays.copyOf(tooLarge, (int) kept), Files.readAllBytes(disk.resolve("data/1/raw.bin")),
                    "the bytes taken are kept, and the listed size is theirs");
            await("the page says the disk is full", () -> new String(printer.bytes("/jobs"), StandardCharsets.UTF_8)
                    .contains("\"full\":\"the disk is full"));

            assertEquals(503, printer.get("/health").statusCode(), "a monitor learns the disk is full");
            assertTrue(new String(printer.bytes("/metrics"), StandardCharsets.UTF_8).contains("\nzt7310_serve_disk_full 1\n"));

            byte[] after = "sent while the disk was full\r\n".getBytes(StandardCharsets.US_ASCII);
            byte[] queued = "queued while the disk was full\r\n".getBytes(StandardCharsets.US_ASCII);
            Future<String> sent = sendLater(printer.printerPort, after);
            queue.print(Files.write(user.resolve("queued-full.bin"), queued));
            Thread.sleep(4_000);
            assertFalse(sent.isDone(), "a job was answered while the disk was full: " + (sent.isDone() ? sent.get() : ""));
            assertFalse(queue.pending().isEmpty(), "the queue's job left it while the disk was full:\n" + queue.log());
            assertEquals(1, printer.jobs().size());

            system("mount", "-o", "remount,size=64m", disk.toString());
            assertEquals("closed", sent.get(60, TimeUnit.SECONDS));
            await("the queue's job completed", () -> queue.pending().isEmpty());
            List<Map<String, String>> jobs = printer.awaitEnded(3);
            assertEquals(3, jobs.size(), jobs.toString());
            for (Map<String, String> job : jobs.subList(1, 3)) {
                assertEquals("the client closed the connection", job.get("end"), job.toString());
            }
            assertEquals("null", jobs.get(0).get("failure"), "the cut job is read once there is room: " + jobs.get(0));
            await("the page says the disk has room", () -> new String(printer.bytes("/jobs"), StandardCharsets.UTF_8)
                    .contains("\"full\":null"));
            assertEquals(200, printer.get("/health").statusCode());
            String metrics = new String(printer.bytes("/metrics"), StandardCharsets.UTF_8);
            for (String line : new String[] {"zt7310_serve_jobs_taken_total 3", "zt7310_serve_jobs_cut_total 1",
                    "zt7310_serve_connections_refused_total 0", "zt7310_serve_disk_full 0", "# TYPE zt7310_serve_jobs_cut_total counter"}) {
                assertTrue(metrics.contains("\n" + line + "\n") || metrics.startsWith(line + "\n"), line + " missing from:\n" + metrics);
            }
            String figures = Files.readString(disk.resolve("data/1/job.properties"), StandardCharsets.UTF_8);
            assertTrue(figures.contains("cut=true") && figures.contains("bytes=" + kept), figures);
            String log = printer.output();
            assertTrue(log.contains("the disk is full") && log.contains("the disk has room again"), log);
            assertEquals(1, completions(queue), "one queued job, completed once:\n" + queue.log());
        } finally {
            system("umount", "-l", disk.toString());
        }
    }

    /** The jobs the print server says it completed, from its log. */
    private static int completions(RawQueue queue) throws IOException {
        return queue.log().split("Job completed", -1).length - 1;
    }

    /** Runs mount or umount: the test mounts a small tmpfs, which needs root. */
    private static void system(String... command) throws IOException, InterruptedException {
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (!process.waitFor(30, TimeUnit.SECONDS) || process.exitValue() != 0) {
            fail(String.join(" ", command) + " failed (the test mounts a small tmpfs, which needs root): " + out);
        }
    }

    /**
     * strace on the running printer: the job's bytes, its figures and its folders are synced
     * before the connection is closed, which is what tells the sender its job is taken.
     */
    @Test
    void aJobIsSyncedBeforeItsSenderIsAnswered() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "synced")) {
            printer.send("warm\r\n".getBytes(StandardCharsets.US_ASCII));
            printer.awaitEnded(1);
            Path trace = user.resolve("strace.txt");
            List<String> command = new ArrayList<>(List.of("strace", "-f", "-qq", "-o", trace.toString(),
                    "-e", "trace=accept,accept4,fsync,fdatasync,close,shutdown"));
            // With -f, all of the JVM's threads.
            command.addAll(List.of("-p", Long.toString(printer.pid())));
            Process strace = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(user.resolve("strace.out").toFile())
                    .start();
            try {
                // Time to attach to the JVM's threads.
                Thread.sleep(2_000);
                assertEquals("closed", send(printer.printerPort, "synced\r\n".getBytes(StandardCharsets.US_ASCII)));
                printer.awaitEnded(2);
                Thread.sleep(500);
            } finally {
                strace.destroy();
                strace.waitFor(20, TimeUnit.SECONDS);
            }
            List<String> lines = Files.readAllLines(trace);
            Pattern accepted = Pattern.compile("^(\\d+) +(accept4?\\(|<\\.\\.\\. accept4? resumed>).*\\) = (\\d+)$");
            int at = -1;
            String fd = null;
            for (int i = 0; i < lines.size() && at < 0; i++) {
                Matcher m = accepted.matcher(lines.get(i));
                if (m.find()) {
                    at = i;
                    fd = m.group(3);
                }
            }
            assertNotEquals(-1, at, "no accept traced:\n" + String.join("\n", lines));
            int syncs = 0;
            boolean closed = false;
            // strace -f splits a call that another thread's call interrupts: "<... fsync resumed>) = 0".
            Pattern sync = Pattern.compile("^(\\d+) +(f(data)?sync\\(\\d+\\)|<\\.\\.\\. f(data)?sync resumed>\\)) += 0");
            // The printer's answer: the end of its side of the connection.
            Pattern close = Pattern.compile("^(\\d+) +(close\\(|shutdown\\()" + fd + "[,)]");
            for (String line : lines.subList(at + 1, lines.size())) {
                if (close.matcher(line).find()) {
                    closed = true;
                    break;
                }
                if (sync.matcher(line).find()) syncs++;
            }
            assertTrue(closed, "the job's connection " + fd + " was not seen closed:\n" + String.join("\n", lines));
            // raw.bin, job.properties, the job's folder and the folder of the jobs.
            assertTrue(syncs >= 4, syncs + " syncs before the close:\n" + String.join("\n", lines));
        }
    }

    /** A raw queue of a private cupsd that prints to the virtual printer's port. */
    private static final class RawQueue implements AutoCloseable {
        private static final String QUEUE = "passbook";
        private final PrivateSpooler spooler;

        private RawQueue(PrivateSpooler spooler) {
            this.spooler = spooler;
        }

        static RawQueue start(int printerPort) throws IOException, InterruptedException {
            PrivateSpooler spooler = PrivateSpooler.start();
            try {
                spooler.addRawQueue(QUEUE, "socket://127.0.0.1:" + printerPort);
            } catch (IOException | InterruptedException | RuntimeException | AssertionError e) {
                spooler.close();
                throw e;
            }
            return new RawQueue(spooler);
        }

        void print(Path file) throws IOException, InterruptedException {
            spooler.run("lp", "-d", QUEUE, "-o", "raw", file.toString());
        }

        /** The jobs not yet completed: empty once all have gone to the printer. */
        String pending() throws IOException, InterruptedException {
            return spooler.query("lpstat", "-o", QUEUE).strip();
        }

        String log() {
            return spooler.log();
        }

        @Override
        public void close() {
            spooler.close();
        }
    }
}
