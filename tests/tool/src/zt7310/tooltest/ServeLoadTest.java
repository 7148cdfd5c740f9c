package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * ./zt7310 serve under load, as a printer left running for a branch: many clients at once,
 * and slow ones. The figures measured are printed with the results.
 */
class ServeLoadTest {
    private static final int JOBS = 50;
    private static final int CLIENTS = 8;

    @TempDir static Path user;
    static byte[] booklet;
    private static final ExecutorService clients = Executors.newCachedThreadPool();

    @BeforeAll
    static void sample() throws IOException, InterruptedException {
        Tool.userDir(user, Tool.SOURCE.resolve("examples/booklet.job"), Tool.DATA.resolve("printer.ini"));
        Tool.run(user, "run", "--quiet", "booklet.job", "--config", "printer.ini", "--capture", "booklet.bin").expect(0);
        booklet = Files.readAllBytes(user.resolve("booklet.bin"));
    }

    @AfterAll
    static void stop() {
        clients.shutdownNow();
    }

    /**
     * 50 sample jobs from 8 clients at once are all taken, read into their PDFs and listed
     * (in under 10 s on a quiet machine; the time is printed, and only a stall fails here); the printer then holds under 450 MB
     * (its 512 MB heap as the launcher bounds it, and the page's pool of threads for slow clients), as it does once their
     * pictures have been asked for, and each job holds its own bytes.
     */
    @Test
    void manyClientsAtOnce() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--keep", Integer.toString(JOBS))) {
            // The printer is warm, as one left running is: its font read, its code compiled.
            printer.send(booklet);
            printer.awaitEnded(1);
            long start = System.nanoTime();
            AtomicInteger next = new AtomicInteger();
            List<Future<?>> sent = new ArrayList<>();
            for (int c = 0; c < CLIENTS; c++) {
                sent.add(clients.submit(() -> {
                    while (next.getAndIncrement() < JOBS) printer.send(booklet);
                    return null;
                }));
            }
            for (Future<?> client : sent) client.get(60, TimeUnit.SECONDS);
            List<Map<String, String>> jobs = printer.awaitEnded(JOBS);
            double seconds = (System.nanoTime() - start) / 1e9;
            System.out.printf("%d sample jobs from %d clients taken, read and listed in %.2f s; resident %d MiB%n",
                    JOBS, CLIENTS, seconds, printer.residentMiB());
            assertEquals(JOBS, jobs.size());
            for (Map<String, String> job : jobs) {
                assertEquals(Integer.toString(booklet.length), job.get("bytes"), job.toString());
                assertEquals("2", job.get("sheets"), job.toString());
                assertEquals("null", job.get("failure"), job.toString());
            }
            // How fast is the benchmark's to say (the figure printed above); this bound only
            // catches intake that stalls.
            assertTrue(seconds < 60, "50 jobs took " + seconds + " s");
            for (Map<String, String> job : jobs) {
                String files = "/jobs/" + job.get("id") + "/";
                assertArrayEquals(booklet, printer.bytes(files + "raw.bin"));
                assertTrue(new String(printer.bytes(files + "job.pdf"), 0, 5, StandardCharsets.US_ASCII).equals("%PDF-"));
            }
            assertEquals(2, PdfText.read(Files.write(user.resolve("last.pdf"),
                    printer.bytes("/jobs/" + jobs.get(JOBS - 1).get("id") + "/job.pdf"))).pages);
            long resident = printer.residentMiB();
            for (Map<String, String> job : jobs.subList(0, 10)) {
                for (int sheet = 1; sheet <= 2; sheet++) printer.bytes("/jobs/" + job.get("id") + "/sheet-" + sheet + ".png");
            }
            long withPictures = printer.residentMiB();
            System.out.printf("resident after the PDFs were read back: %d MiB; after 20 pictures drawn: %d MiB%n",
                    resident, withPictures);
            assertTrue(resident < 450, resident + " MiB");
            assertTrue(withPictures < 450, withPictures + " MiB");
        }
    }

    /**
     * Four clients sending a byte a second hold no room from a normal job, which is done
     * within 5 s on a quiet machine (the test allows 15 s, short of the 18 s starvation takes); each of them is cut when its job has taken --job-seconds, its connection
     * reset, and its bytes kept.
     */
    @Test
    void slowClientsStarveNoJob() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--job-seconds", "20")) {
            printer.send(booklet);
            printer.awaitEnded(1);
            List<Future<String>> tricklers = new ArrayList<>();
            for (int i = 0; i < 4; i++) tricklers.add(clients.submit(() -> trickle(printer.printerPort)));
            Thread.sleep(2_000);
            long start = System.nanoTime();
            printer.send(booklet);
            List<Map<String, String>> jobs;
            do {
                jobs = printer.jobs();
                Thread.sleep(20);
            } while (jobs.stream().noneMatch(job -> job.get("ended").equals("true") && !job.get("id").equals("1"))
                    && System.nanoTime() - start < TimeUnit.SECONDS.toNanos(30));
            double seconds = (System.nanoTime() - start) / 1e9;
            System.out.printf("a sample job while four clients trickle: done in %.2f s%n", seconds);
            // Starved intake would make it wait until the tricklers are cut (18 s from here); a
            // loaded machine needs the margin up to that.
            assertTrue(seconds < 15, "the job took " + seconds + " s: " + jobs);
            Map<String, String> normal = jobs.stream().filter(job -> job.get("ended").equals("true") && !job.get("id").equals("1"))
                    .findFirst().orElseThrow();
            assertEquals(Integer.toString(booklet.length), normal.get("bytes"));

            for (Future<String> trickler : tricklers) assertEquals("reset", trickler.get(60, TimeUnit.SECONDS));
            jobs = printer.awaitEnded(6);
            long cut = jobs.stream().filter(job -> job.get("end").equals("cut after 20 s, the most a job may take")
                    && job.get("cut").equals("true") && Integer.parseInt(job.get("bytes")) >= 5).count();
            assertEquals(4, cut, jobs.toString());
        }
    }

    /**
     * 40 clients that send a byte every 10 s, more than the 32 slots: once they fall below the
     * least rate, a normal job is taken at once (within 2 s on a quiet machine; the time is
     * printed, and the test allows 5 s, short of the 30 s an --idle would take), each waiting
     * trickler taking the slot of an older one; those cut for it are listed cut, with the
     * reason, and saw a reset.
     */
    @Test
    void tricklersHoldNoSlotFromOthers() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--keep", "100")) {
            printer.send(booklet);
            printer.awaitEnded(1);
            List<Future<String>> tricklers = new ArrayList<>();
            for (int i = 0; i < 40; i++) tricklers.add(clients.submit(() -> trickle(printer.printerPort, 10_000, 5)));
            // Past the least rate's 10 s for the first 32.
            Thread.sleep(12_000);
            long start = System.nanoTime();
            assertEquals("closed", ServeIntakeTest.send(printer.printerPort, booklet));
            double seconds = (System.nanoTime() - start) / 1e9;
            System.out.printf("a sample job while 40 clients send a byte every 10 s: confirmed in %.2f s%n", seconds);
            assertTrue(seconds < 5, "the job took " + seconds + " s");
            long reset = 0;
            for (Future<String> trickler : tricklers) {
                if (trickler.get(120, TimeUnit.SECONDS).equals("reset")) reset++;
            }
            List<Map<String, String>> jobs = printer.jobs();
            long cut = jobs.stream().filter(job -> job.get("cut").equals("true")
                    && job.get("end").equals("cut as the client sent less than 256 bytes per 10 s while other senders waited")).count();
            // The 8 that waited and the normal job each took a slot from one.
            assertTrue(cut >= 9, cut + " cut: " + jobs);
            assertTrue(reset >= cut, reset + " tricklers saw a reset, " + cut + " jobs cut");
        }
    }

    /**
     * Two jobs of megabytes of garbage, whose reading takes long, keep no ordinary job
     * waiting: one sent after them is done within 5 s, while they are still being read.
     */
    @Test
    void largeJobsKeepNoOrdinaryJobWaiting() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini")) {
            printer.send(booklet);
            printer.awaitEnded(1);
            byte[] garbage = new byte[3 << 20];
            new java.util.Random(7310).nextBytes(garbage);
            printer.send(garbage);
            printer.send(garbage);
            long start = System.nanoTime();
            printer.send(booklet);
            List<Map<String, String>> jobs;
            do {
                jobs = printer.jobs();
                Thread.sleep(20);
            } while (!jobs.get(jobs.size() - 1).get("ended").equals("true")
                    && System.nanoTime() - start < TimeUnit.SECONDS.toNanos(30));
            double seconds = (System.nanoTime() - start) / 1e9;
            System.out.printf("a sample job after two of 3 MiB of garbage: done in %.2f s%n", seconds);
            assertEquals("4", jobs.get(3).get("id"));
            assertEquals("true", jobs.get(3).get("ended"), jobs.toString());
            // Behind the garbage in one queue it waited 30 s; a loaded machine needs margin.
            assertTrue(seconds < 15, "the job took " + seconds + " s");
            assertEquals("being read", jobs.get(2).get("state"), "the second large job " + jobs.get(2));
        }
    }

    /** Sends a byte a second until the printer ends the connection; says how it ended. */
    private static String trickle(int port) throws IOException, InterruptedException {
        return trickle(port, 1_000, 30);
    }

    /** Sends a byte every `every` ms, `times` times; "reset" when the printer ended the connection meanwhile. */
    private static String trickle(int port, long every, int times) throws IOException, InterruptedException {
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress("127.0.0.1", port), 10_000);
            OutputStream out = socket.getOutputStream();
            for (int i = 0; i < times; i++) {
                out.write('.');
                out.flush();
                Thread.sleep(every);
            }
            return "never cut";
        } catch (IOException e) {
            return "reset";
        }
    }

    /**
     * Clients that send half a request head and stop (8, then 100), and 8 that ask for a
     * large listing and read none of it, leave the list answered (within 1 s on a quiet
     * machine; the times are printed, and the test allows 3 s, short of the 5 s a request's
     * head may take); the half heads are closed when their time runs out.
     */
    @Test
    void slowPageClientsLeaveTheListAnswered() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini")) {
            byte[] controls = new byte[400_000];
            java.util.Arrays.fill(controls, (byte) 0x01);
            printer.send(controls);
            printer.awaitEnded(1);
            java.net.URI page = java.net.URI.create(printer.page);
            List<Socket> slow = new ArrayList<>();
            try {
                for (int i = 0; i < 8; i++) {
                    Socket stalled = new Socket();
                    stalled.setReceiveBufferSize(4096);
                    stalled.connect(new InetSocketAddress(page.getHost(), page.getPort()), 10_000);
                    stalled.getOutputStream().write(("GET /jobs/1/hex.txt HTTP/1.1\r\nHost: 127.0.0.1:" + page.getPort()
                            + "\r\nAuthorization: Bearer " + printer.token + "\r\n\r\n").getBytes(StandardCharsets.US_ASCII));
                    slow.add(stalled);
                }
                for (int crowd : new int[] {8, 100}) {
                    List<Socket> heads = new ArrayList<>();
                    try {
                        for (int i = 0; i < crowd; i++) {
                            Socket head = new Socket();
                            head.connect(new InetSocketAddress(page.getHost(), page.getPort()), 10_000);
                            head.getOutputStream().write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n".getBytes(StandardCharsets.US_ASCII));
                            heads.add(head);
                        }
                        Thread.sleep(500);
                        double worst = 0;
                        for (int i = 0; i < 5; i++) {
                            long start = System.nanoTime();
                            printer.jobs();
                            worst = Math.max(worst, (System.nanoTime() - start) / 1e9);
                        }
                        System.out.printf("the list with %d half heads and 8 stalled downloads: answered in %.3f s at most%n", crowd, worst);
                        assertTrue(worst < 3, "the list took " + worst + " s beside " + crowd + " half heads");
                        for (Socket head : heads) {
                            head.setSoTimeout(20_000);
                            try {
                                assertEquals(-1, head.getInputStream().read(), "a half head was answered");
                            } catch (java.net.SocketException closed) {
                                // Reset: closed all the same.
                            }
                        }
                    } finally {
                        for (Socket head : heads) head.close();
                    }
                }
            } finally {
                for (Socket stalled : slow) stalled.close();
            }
        }
    }
}
