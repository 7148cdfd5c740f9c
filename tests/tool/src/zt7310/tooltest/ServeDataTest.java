package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.net.InetAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** ./zt7310 serve --data DIR: the jobs kept outlive the printer, as a service's do across restarts. */
class ServeDataTest {
    @TempDir static Path user;

    @org.junit.jupiter.api.BeforeAll
    static void files() throws java.io.IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
    }

    private static List<String> ids(VirtualPrinter printer) throws Exception {
        return printer.jobs().stream().map(job -> job.get("id")).collect(Collectors.toList());
    }

    /**
     * Jobs, their figures and a picture drawn are found again after a stop; a second printer
     * cannot use the same folder; a job coming in when the printer is killed is kept, cut,
     * and read at the next start; --keep bounds what is kept then, and numbering goes on.
     */
    @Test
    void jobsAreKeptAcrossRestarts() throws Exception {
        Path data = user.resolve("spool");
        byte[] first = "first\r\n".getBytes(StandardCharsets.US_ASCII);
        byte[] second = "second\r\n".getBytes(StandardCharsets.US_ASCII);
        Map<String, String> before;
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "spool", "--keep", "3")) {
            assertEquals(data, printer.jobsFolder);
            printer.send(first);
            printer.send(second);
            before = printer.awaitEnded(2).get(0);
            printer.bytes("/jobs/1/sheet-1.png");
            printer.terminate();
            assertTrue(printer.output().endsWith("stopped after 2 jobs\n"), printer.output());
        }
        assertTrue(Files.exists(data.resolve("1/sheet-1.png")));
        assertEquals("rwx------", java.nio.file.attribute.PosixFilePermissions.toString(Files.getPosixFilePermissions(data)));

        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "spool", "--keep", "3")) {
            List<Map<String, String>> jobs = printer.jobs();
            assertEquals(List.of("1", "2"), ids(printer));
            assertEquals(before, jobs.get(0));
            assertArrayEquals(second, printer.bytes("/jobs/2/raw.bin"));
            assertTrue(new String(printer.bytes("/jobs/2/job.pdf"), 0, 5, StandardCharsets.US_ASCII).equals("%PDF-"));
            assertTrue(ImageIO.read(new ByteArrayInputStream(printer.bytes("/jobs/1/sheet-1.png"))) != null);

            Tool.Run twice = Tool.run(user, "serve", "--config", "printer.ini", "--data", "spool",
                    "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0").expect(2);
            assertTrue(twice.err.startsWith("zt7310: another printer keeps its jobs in spool"), twice.err);

            try (Socket coming = new Socket(InetAddress.getLoopbackAddress(), printer.printerPort)) {
                coming.getOutputStream().write("half a job".getBytes(StandardCharsets.US_ASCII));
                long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
                while (!ids(printer).contains("3") && System.nanoTime() < deadline) Thread.sleep(50);
                assertEquals("10", printer.jobs().get(2).get("bytes"));
                printer.kill();
            }
        }

        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "spool", "--keep", "2")) {
            List<Map<String, String>> jobs = printer.awaitEnded(2);
            assertEquals(List.of("2", "3"), ids(printer));
            assertFalse(Files.exists(data.resolve("1")), "job 1 is let go of");
            Map<String, String> cut = jobs.get(1);
            assertEquals("cut when the printer stopped", cut.get("end"));
            assertEquals("true", cut.get("cut"));
            assertEquals("1", cut.get("sheets"));
            assertArrayEquals("half a job".getBytes(StandardCharsets.US_ASCII), printer.bytes("/jobs/3/raw.bin"));
            // Never read, not changed since.
            assertTrue(printer.output().contains("job 3: not read before the last stop; read now\n"), printer.output());
            assertFalse(printer.output().contains("job 3: its raw.bin changed"), printer.output());

            printer.send("fourth\r\n".getBytes(StandardCharsets.US_ASCII));
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
            while (!ids(printer).equals(List.of("3", "4")) && System.nanoTime() < deadline) Thread.sleep(50);
            assertEquals(List.of("3", "4"), ids(printer));
        }
        assertTrue(Files.isDirectory(data.resolve("4")), "the data folder stays");
    }

    /**
     * At its start, a job whose figures are damaged is rebuilt from its raw.bin, one whose
     * raw.bin changed is read again with the size of the file, and a numbered folder without
     * a job's bytes is moved aside, not deleted; each is logged.
     */
    @Test
    void damagedJobsAreRebuiltOrSetAside() throws Exception {
        Path data = user.resolve("damaged-spool");
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "damaged-spool")) {
            for (int i = 1; i <= 3; i++) printer.send(("job " + i + "\r\n").getBytes(StandardCharsets.US_ASCII));
            printer.awaitEnded(3);
            printer.terminate();
        }
        Files.writeString(data.resolve("1/job.properties"), "\u0000\u0007 not figures\n");
        Files.write(data.resolve("2/raw.bin"), new byte[0]);
        Files.delete(data.resolve("3/raw.bin"));
        Files.createDirectories(data.resolve("0042"));

        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "damaged-spool")) {
            List<Map<String, String>> jobs = printer.awaitEnded(2);
            assertEquals(List.of("1", "2"), ids(printer));
            Map<String, String> rebuilt = jobs.get(0);
            assertTrue(rebuilt.get("end").startsWith("rebuilt from raw.bin: job.properties is damaged"), rebuilt.toString());
            assertEquals("7", rebuilt.get("bytes"));
            assertEquals("1", rebuilt.get("sheets"));
            assertArrayEquals("job 1\r\n".getBytes(StandardCharsets.US_ASCII), printer.bytes("/jobs/1/raw.bin"));
            assertEquals("0", jobs.get(1).get("bytes"), "the size of the file, not of the figures: " + jobs.get(1));
            assertTrue(Files.isDirectory(data.resolve("damaged/3")) && Files.exists(data.resolve("damaged/3/job.properties")));
            assertTrue(Files.isDirectory(data.resolve("damaged/0042")));
            String log = printer.output();
            for (String line : new String[] {"job 1: job.properties is damaged", "rebuilt from raw.bin",
                    "job 2: its raw.bin changed since it was read; read again", "job folder 3: no raw.bin; moved to damaged/3",
                    "job folder 0042: it is not a job's folder; moved to damaged/0042"}) {
                assertTrue(log.contains(line), line + " missing from:\n" + log);
            }
            printer.send("after\r\n".getBytes(StandardCharsets.US_ASCII));
            assertEquals("the client closed the connection", printer.awaitEnded(3).get(2).get("end"));
        }
    }

    /**
     * 8 senders send 400 jobs at --keep 20, so that jobs are let go of while others start
     * and are read: every sender sees its job confirmed, none is left coming in, exactly 20
     * numbered folders are kept, and after a restart the same 20, none set aside as damaged.
     */
    @Test
    void lettingGoNeverRacesSaving() throws Exception {
        int senders = 8;
        int perSender = 50;
        Path data = user.resolve("bounded");
        List<String> kept;
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "bounded", "--keep", "20")) {
            java.util.concurrent.ExecutorService clients = java.util.concurrent.Executors.newFixedThreadPool(senders);
            List<java.util.concurrent.Future<List<ServeKillTest.Seen>>> sent = new java.util.ArrayList<>();
            try {
                for (int s = 0; s < senders; s++) {
                    int sender = s;
                    sent.add(clients.submit(() -> {
                        List<ServeKillTest.Seen> seen = new java.util.ArrayList<>();
                        for (int i = 0; i < perSender; i++) {
                            seen.add(ServeKillTest.send(printer.printerPort, ("sender " + sender + " job " + i + "\r\n")
                                    .getBytes(StandardCharsets.US_ASCII)));
                        }
                        return seen;
                    }));
                }
                for (var each : sent) {
                    assertEquals(java.util.Collections.nCopies(perSender, ServeKillTest.Seen.CLOSED), each.get(240, TimeUnit.SECONDS));
                }
            } finally {
                clients.shutdownNow();
            }
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(180);
            String metrics;
            do {
                Thread.sleep(200);
                metrics = new String(printer.bytes("/metrics"), StandardCharsets.UTF_8);
            } while (!metrics.contains("\nzt7310_serve_jobs_backlog 0\n") && System.nanoTime() < deadline);
            for (String line : new String[] {"zt7310_serve_jobs_taken_total 400", "zt7310_serve_jobs_cut_total 0",
                    "zt7310_serve_connections_refused_total 0", "zt7310_serve_jobs_kept 20", "zt7310_serve_jobs_backlog 0",
                    "zt7310_serve_jobs_stalled 0"}) {
                assertTrue(metrics.contains("\n" + line + "\n"), line + " missing from:\n" + metrics);
            }
            kept = ids(printer);
            assertEquals(20, kept.size(), kept.toString());
            assertEquals(kept, numberedFolders(data));
            String log = printer.output();
            assertFalse(log.contains("cannot keep a job") || log.contains("cannot be deleted"), log);
            // A line for each job as it is taken.
            assertEquals(400, log.split(": coming in\n", -1).length - 1, log);
            printer.terminate();
        }
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "bounded", "--keep", "20")) {
            assertEquals(kept, ids(printer));
            assertEquals(kept, numberedFolders(data));
            assertFalse(Files.exists(data.resolve("damaged")), "folders set aside: " + printer.output());
        }
    }

    /** The numbered folders in data, in the order of their numbers. */
    private static List<String> numberedFolders(Path data) throws java.io.IOException {
        try (var folders = Files.list(data)) {
            return folders.map(folder -> folder.getFileName().toString()).filter(name -> name.matches("[0-9]+"))
                    .sorted(java.util.Comparator.comparingInt(Integer::parseInt)).collect(Collectors.toList());
        }
    }

    /** --keep-bytes: the oldest jobs go once the kept ones hold more on disk; the newest stay. */
    @Test
    void keepBytesBoundsWhatIsKeptOnDisk() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "budget", "--keep-bytes", "100000")) {
            for (int i = 1; i <= 12; i++) printer.send(("job " + i + " of a budget\r\n").repeat(40).getBytes(StandardCharsets.US_ASCII));
            printer.awaitEnded(1);
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
            List<String> kept;
            do {
                Thread.sleep(100);
                kept = ids(printer);
            } while ((!kept.contains("12") || printer.jobs().stream().anyMatch(job -> job.get("ended").equals("false")))
                    && System.nanoTime() < deadline);
            assertTrue(kept.contains("12") && !kept.contains("1"), kept.toString());
            // What is on disk once all have ended: every job folder left, whatever the list said a moment before.
            long held = 0;
            try (var walk = Files.walk(user.resolve("budget"))) {
                for (Path file : (Iterable<Path>) walk::iterator) {
                    if (Files.isRegularFile(file) && file.getParent().getFileName().toString().matches("[0-9]+")) held += Files.size(file);
                }
            }
            // A job's folder holds its bytes and its drawing, some 30 KB: twelve are well past the budget.
            assertTrue(held <= 100000, held + " bytes kept in jobs " + kept);
            assertFalse(Files.exists(user.resolve("budget/1")), "job 1's folder is deleted");
        }
    }
}
