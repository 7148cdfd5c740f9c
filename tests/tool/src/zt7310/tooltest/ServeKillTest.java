package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.io.InputStream;
import java.io.Reader;
import java.net.ConnectException;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.SocketException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Random;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * ./zt7310 serve killed (SIGKILL, as the OOM killer or a unit's memory bound ends it): a
 * sender sees the printer's orderly close only for a job that is on disk, and a reset for
 * every other, the process's death included.
 */
class ServeKillTest {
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

    /** What the sender of a job saw. */
    enum Seen { CLOSED, RESET, REFUSED }

    /** Sends a job as `nc -N` does and reads the printer's answer. */
    static Seen send(int port, byte[] job) throws IOException {
        try (Socket socket = new Socket()) {
            try {
                socket.connect(new InetSocketAddress("127.0.0.1", port), 10_000);
            } catch (ConnectException e) {
                return Seen.REFUSED;
            }
            socket.setSoTimeout(120_000);
            try {
                socket.getOutputStream().write(job);
                socket.shutdownOutput();
                InputStream in = socket.getInputStream();
                if (in.read() != -1) fail("the printer answered a job with bytes");
                return Seen.CLOSED;
            } catch (SocketException e) {
                return Seen.RESET;
            }
        }
    }

    /**
     * strace holds the printer's sync of a job's raw.bin for 30 s, so the job's bytes are all
     * read (its raw.bin whole on disk) and not yet synced; the printer is killed then. Its
     * sender sees a reset, not the orderly close the kernel would make of a plain socket,
     * and at the next start the job is listed cut.
     */
    @Test
    void aJobReadButNotSyncedIsResetByADeath() throws Exception {
        byte[] job = "read whole, killed before its sync\r\n".repeat(50).getBytes(StandardCharsets.US_ASCII);
        Path trace = user.resolve("kill-strace.txt");
        Future<Seen> seen;
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "held")) {
            // The job's first sync is its raw.bin's, once all of it is in.
            Process strace = new ProcessBuilder("strace", "-f", "-qq", "-o", trace.toString(), "-e", "trace=fsync",
                    "-e", "inject=fsync:delay_enter=30000000:when=1", "-p", Long.toString(printer.pid()))
                    .redirectErrorStream(true).redirectOutput(user.resolve("kill-strace.out").toFile()).start();
            try {
                // Time to attach to the JVM's threads.
                Thread.sleep(2_000);
                seen = clients.submit(() -> send(printer.printerPort, job));
                Path raw = user.resolve("held/1/raw.bin");
                long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
                while (!(Files.exists(raw) && Files.size(raw) == job.length && Files.readString(trace).contains("fsync("))) {
                    if (System.nanoTime() > deadline) fail("the job was not held at its sync:\n" + Files.readString(trace));
                    Thread.sleep(20);
                }
                // The sync has begun, after the printer wrote what it read; it is held.
                Thread.sleep(300);
                assertFalse(seen.isDone(), "the sender was answered before the job was synced");
                // SIGKILL ends it in its held sync, which it never makes; its death is reported once strace,
                // killed too, lets go of it.
                new ProcessBuilder("kill", "-KILL", Long.toString(printer.pid())).inheritIO().start().waitFor();
            } finally {
                strace.destroyForcibly();
                strace.waitFor(20, TimeUnit.SECONDS);
            }
            printer.kill();
            assertEquals(Seen.RESET, seen.get(30, TimeUnit.SECONDS), "what the sender saw of the printer's death");
        }
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "held")) {
            Map<String, String> kept = printer.awaitEnded(1).get(0);
            assertEquals("true", kept.get("cut"), kept.toString());
            assertEquals("cut when the printer stopped", kept.get("end"), kept.toString());
        }
    }

    /**
     * 8 senders send 480 jobs, each sent again until its sender sees the orderly close,
     * while the printer is killed 3 times, each at a seeded moment once a part of the jobs
     * is confirmed, and started again on the same data:
     * every job whose sender saw the close is kept byte for byte, and no job kept as
     * complete is a part of one.
     */
    @Test
    void killedUnderLoadEveryConfirmedJobIsKept() throws Exception {
        int senders = 8;
        int perSender = 60;
        Random random = new Random(7310);
        Map<String, byte[]> sent = new HashMap<>();
        List<List<byte[]>> queues = new ArrayList<>();
        for (int s = 0; s < senders; s++) {
            List<byte[]> queue = new ArrayList<>();
            for (int i = 0; i < perSender; i++) {
                StringBuilder text = new StringBuilder();
                int lines = 1 + random.nextInt(400);
                for (int line = 0; line < lines; line++) text.append("sender ").append(s).append(" job ").append(i).append(" line ")
                        .append(line).append("\r\n");
                byte[] job = text.toString().getBytes(StandardCharsets.US_ASCII);
                queue.add(job);
                sent.put(sha256(job), job);
            }
            queues.add(queue);
        }
        Set<String> confirmed = ConcurrentHashMap.newKeySet();
        Map<String, Integer> resets = new ConcurrentHashMap<>();
        int[] port = new int[1];
        Object portLock = new Object();
        String[] options = {"--config", "printer.ini", "--data", "killed", "--keep", "10000"};
        VirtualPrinter printer = VirtualPrinter.start(user, options);
        synchronized (portLock) {
            port[0] = printer.printerPort;
        }
        List<Future<?>> running = new ArrayList<>();
        for (List<byte[]> queue : queues) {
            running.add(clients.submit(() -> {
                for (byte[] job : queue) {
                    while (true) {
                        int to;
                        synchronized (portLock) {
                            to = port[0];
                        }
                        Seen seen = send(to, job);
                        if (seen == Seen.CLOSED) {
                            confirmed.add(sha256(job));
                            break;
                        }
                        if (seen == Seen.RESET) resets.merge(sha256(job), 1, Integer::sum);
                        // Sent again, as a print server's queue would.
                        Thread.sleep(50);
                    }
                }
                return null;
            }));
        }
        try {
            for (int kill = 1; kill <= 3; kill++) {
                long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(120);
                while (confirmed.size() < kill * senders * perSender / 4) {
                    if (System.nanoTime() > deadline) fail(confirmed.size() + " jobs confirmed after 120 s:\n" + printer.output());
                    Thread.sleep(5);
                }
                Thread.sleep(random.nextInt(100));
                printer.kill();
                printer = VirtualPrinter.start(user, options);
                synchronized (portLock) {
                    port[0] = printer.printerPort;
                }
            }
            for (Future<?> sender : running) sender.get(240, TimeUnit.SECONDS);
            printer.terminate();
        } finally {
            printer.close();
        }
        assertEquals(senders * perSender, confirmed.size(), "every job is confirmed in the end");
        assertFalse(resets.isEmpty(), "no kill caught a job on its way: the test proves nothing");

        Map<String, Integer> whole = new HashMap<>();
        List<String> problems = new ArrayList<>();
        try (Stream<Path> folders = Files.list(user.resolve("killed"))) {
            for (Path folder : (Iterable<Path>) folders::iterator) {
                if (!folder.getFileName().toString().matches("[0-9]+")) continue;
                Properties figures = new Properties();
                try (Reader in = Files.newBufferedReader(folder.resolve("job.properties"), StandardCharsets.UTF_8)) {
                    figures.load(in);
                }
                boolean complete = !figures.getProperty("cut").equals("true") && !figures.getProperty("state").equals("COMING_IN");
                String sha = sha256(Files.readAllBytes(folder.resolve("raw.bin")));
                if (!complete) continue;
                if (!sent.containsKey(sha)) problems.add(folder.getFileName() + " is kept as complete, but is no whole job: " + figures);
                whole.merge(sha, 1, Integer::sum);
            }
        }
        for (String sha : confirmed) {
            if (!whole.containsKey(sha)) problems.add("a confirmed job is not kept: " + new String(sent.get(sha), 0, 30, StandardCharsets.US_ASCII));
        }
        assertEquals(List.of(), problems, resets.size() + " jobs were reset at least once");
    }

    static String sha256(byte[] bytes) {
        try {
            return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }
}
