package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.net.URI;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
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
import javax.imageio.ImageIO;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** ./zt7310 serve: jobs sent over TCP, as a desk application sends them, and read back over HTTP. */
class ServeTest {
    private static final int JOB_BYTES = 1_000_000;

    @TempDir static Path user;
    static VirtualPrinter printer;
    static byte[] booklet;
    private static final ExecutorService clients = Executors.newCachedThreadPool();

    @BeforeAll
    static void start() throws IOException, InterruptedException {
        Tool.userDir(user, Tool.SOURCE.resolve("examples/booklet.job"), Tool.DATA.resolve("printer.ini"));
        Tool.run(user, "run", "--quiet", "booklet.job", "--config", "printer.ini", "--capture", "booklet.bin").expect(0);
        booklet = Files.readAllBytes(user.resolve("booklet.bin"));
        printer = VirtualPrinter.start(user, "--config", "printer.ini", "--job-bytes", Integer.toString(JOB_BYTES),
                "--idle", "2", "--keep", "50", "--http-name", "printer.branch.example,Desk-7");
        // Jobs 1 and 2, whose files the paths below aim at.
        for (String text : new String[] {"x", "y"}) printer.send(text.getBytes(StandardCharsets.US_ASCII));
        printer.awaitEnded(2);
    }

    @AfterAll
    static void stop() {
        clients.shutdownNow();
        if (printer != null) printer.close();
    }

    /**
     * The sample job sent by the tool itself: delivery is confirmed (the printer closed the
     * connection), and the job is listed with the bytes sent and its two sheets, as pictures,
     * as a PDF holding its text, and as raw bytes and their annotated hex.
     */
    @Test
    void sampleJobIsListedWithItsSheetsAndFiles() throws IOException, InterruptedException {
        int before = printer.jobs().size();
        Tool.Run sent = Tool.run(user, "run", "--quiet", "booklet.job", "--config", "printer.ini",
                "--tcp", "127.0.0.1:" + printer.printerPort).expect(0);
        assertTrue(sent.out.contains("the printer closed the connection after the job"), sent.out);
        Map<String, String> job = printer.awaitEnded(before + 1).get(before);
        assertEquals(Integer.toString(booklet.length), job.get("bytes"));
        assertEquals("2", job.get("sheets"));
        assertEquals("2", job.get("pictures"));
        assertEquals("0", job.get("unexplained"));
        assertEquals("false", job.get("cut"));
        assertEquals("the client closed the connection", job.get("end"));
        String files = "/jobs/" + job.get("id") + "/";

        assertArrayEquals(booklet, printer.bytes(files + "raw.bin"));
        Path pdfFile = user.resolve("served.pdf");
        Files.write(pdfFile, printer.bytes(files + "job.pdf"));
        PdfText pdf = PdfText.read(pdfFile);
        assertEquals(2, pdf.pages);
        assertTrue(pdf.at(1, 3, 25).startsWith("活期储蓄存折"), pdf.text);
        assertEquals("续页", pdf.at(2, 3, 5));
        for (int sheet = 1; sheet <= 2; sheet++) {
            assertNotNull(ImageIO.read(new ByteArrayInputStream(printer.bytes(files + "sheet-" + sheet + ".png"))));
        }
        String hex = new String(printer.bytes(files + "hex.txt"), StandardCharsets.UTF_8);
        assertTrue(hex.startsWith("00000000  1B 40"), hex);
        assertTrue(hex.contains("text \"活期储蓄存折\""), hex);
    }

    /** A job of the standard command set: each command named in the annotated hex, a bit image's dots left out. */
    @Test
    void standardCommandsAreNamedInTheHex() throws IOException, InterruptedException {
        int before = printer.jobs().size();
        try (Socket socket = connect()) {
            socket.getOutputStream().write(CommandSetTest.hex("1B 40 1B 2D 01 41 1B 2A 27 E0 01 FF x1440 1B 79 0D 0A"));
        }
        Map<String, String> job = printer.awaitEnded(before + 1).get(before);
        assertEquals("1", job.get("sheets"));
        assertEquals("0", job.get("unexplained"));
        String hex = new String(printer.bytes("/jobs/" + job.get("id") + "/hex.txt"), StandardCharsets.UTF_8);
        assertTrue(hex.matches("(?s).*\n00000002  1B 2D 01 +underline on\n.*"), hex);
        assertTrue(hex.matches("(?s).*\n00000006  1B 2A 27 E0 01 \\.\\.\\. +24-dot bit image, 180 dpi, 480 columns\n"
                + "000005AB  1B 79 +unknown command ESC y, skipped\n.*"), hex);
    }

    /**
     * Only the page, the list and the kept jobs' own files are served; nothing a path says
     * reaches further. The files aimed at exist: job 1's raw bytes, reached from job 2's
     * folder, and the folder of the jobs.
     */
    @ParameterizedTest(name = "{0} {1}: {2}")
    @CsvSource({
        "GET, /jobs/1/raw.bin, 200",
        "GET, /jobs/2/%2e%2e/1/raw.bin, 404",
        "GET, /jobs/2/..%2f1%2fraw.bin, 404",
        "GET, /jobs/1, 404",
        "GET, /jobs/99999/raw.bin, 404",
        "GET, /jobs/1/sheet-999.png, 404",
        "POST, /jobs, 405",
        "GET, /, 200",
    })
    void pathsOutsideTheJobsAreNotServed(String method, String path, int status) throws IOException, InterruptedException {
        HttpRequest request = HttpRequest.newBuilder(URI.create(printer.page + path)).header("Authorization", "Bearer " + printer.token)
                .method(method, HttpRequest.BodyPublishers.noBody()).build();
        HttpResponse<String> answer = java.net.http.HttpClient.newHttpClient().send(request, HttpResponse.BodyHandlers.ofString());
        assertEquals(status, answer.statusCode(), answer.body());
    }

    /**
     * The page answers requests addressed to it by its address, localhost or a name given
     * with --http-name, at its port; any other Host (as a page elsewhere would send after
     * pointing its own name at this machine) is refused with what it answers to, and no
     * answer invites other sites to read it.
     */
    @ParameterizedTest(name = "Host {0}: {1}")
    @CsvSource(nullValues = "NONE", value = {
        "127.0.0.1:PORT, 200",
        "localhost:PORT, 200",
        "LOCALHOST.:PORT, 200",
        "printer.branch.example:PORT, 200",
        "desk-7:PORT, 200",
        "evil.example, 421",
        "evil.example:PORT, 421",
        "localhost.evil.example:PORT, 421",
        "127.0.0.1:1, 421",
        "127.0.0.2:PORT, 421",
        "'', 421",
        "NONE, 421",
    })
    void onlyItsOwnNamesAreAnswered(String host, int status) throws IOException {
        String port = printer.page.substring(printer.page.lastIndexOf(':') + 1);
        for (String path : new String[] {"/", "/jobs", "/jobs/1/raw.bin"}) {
            VirtualPrinter.Answer answer = printer.getAs(path, host == null ? null : host.replace("PORT", port));
            assertEquals(status, answer.status(), path + ": " + answer.body());
            assertTrue(answer.headers().keySet().stream().noneMatch(name -> name.startsWith("access-control-")), answer.headers().toString());
            if (status == 421) {
                assertFalse(answer.body().contains("\"jobs\""), answer.body());
                assertTrue(answer.body().contains("it answers to 127.0.0.1:" + port + ", localhost:" + port
                        + ", printer.branch.example:" + port + ", desk-7:" + port), answer.body());
            }
        }
    }

    /** What is missing is said: the job, the sheet, or why a file is not there yet. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "/jobs/1/sheet-0.png; no sheet 0 in job 1 (its sheets are 1)",
        "/jobs/1/sheet-2.png; no sheet 2 in job 1 (its sheets are 1)",
        "/jobs/999999/raw.bin; no job 999999: the last job taken is ",
        "/nowhere; no such page",
    })
    void errorsSayWhatIsMissing(String path, String text) throws IOException, InterruptedException {
        HttpResponse<byte[]> answer = printer.get(path);
        assertEquals(404, answer.statusCode());
        assertTrue(new String(answer.body(), StandardCharsets.UTF_8).startsWith(text), new String(answer.body(), StandardCharsets.UTF_8));
    }

    /**
     * Connections that end without a byte, closed, reset or silent past the idle time, are
     * counted and never listed, so they push no job out; the next job is numbered on.
     */
    @Test
    void emptyConnectionsAreCountedNotListed() throws Exception {
        printer.send("before\r\n".getBytes(StandardCharsets.US_ASCII));
        List<Map<String, String>> jobs = printer.awaitEnded(printer.jobs().size());
        int lastId = Integer.parseInt(jobs.get(jobs.size() - 1).get("id"));
        int taken = printer.figure("taken");
        int empty = printer.figure("empty");
        int closed = 8;
        for (int i = 0; i < closed; i++) {
            try (Socket socket = connect()) {
                socket.shutdownOutput();
                socket.setSoTimeout(10_000);
                assertEquals(-1, socket.getInputStream().read(), "closed by the printer");
            }
        }
        try (Socket socket = connect()) {
            socket.setSoLinger(true, 0);
        }
        try (Socket silent = connect()) {
            silent.setSoTimeout(30_000);
            // The idle time is 2 s: the printer closes it.
            assertEquals(-1, silent.getInputStream().read());
        }
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
        while (printer.figure("empty") < empty + closed + 2 && System.nanoTime() < deadline) Thread.sleep(50);
        assertEquals(empty + closed + 2, printer.figure("empty"));
        assertEquals(taken, printer.figure("taken"));
        assertEquals(jobs.stream().map(job -> job.get("id")).collect(java.util.stream.Collectors.toList()),
                printer.jobs().stream().map(job -> job.get("id")).collect(java.util.stream.Collectors.toList()));

        printer.send("after\r\n".getBytes(StandardCharsets.US_ASCII));
        jobs = printer.awaitEnded(jobs.size() + 1);
        assertEquals(Integer.toString(lastId + 1), jobs.get(jobs.size() - 1).get("id"));
    }

    /**
     * Garbage, a client that sends forever, one that resets mid-job, one that goes quiet and
     * a crowd at once: each becomes a job of its own, bounded, and the jobs taken before
     * them keep their files.
     */
    @Test
    void hostileClientsLeaveTheJobsTaken() throws Exception {
        printer.send(booklet);
        List<Map<String, String>> jobs = printer.awaitEnded(printer.jobs().size());
        String first = jobs.get(jobs.size() - 1).get("id");
        int before = jobs.size();

        byte[] garbage = new byte[4_000];
        new Random(7310).nextBytes(garbage);
        List<Future<?>> sent = new ArrayList<>();
        sent.add(clients.submit(() -> {
            printer.send(garbage);
            return null;
        }));
        // Each byte a line of the hex: more than its listing holds.
        byte[] controls = new byte[400_000];
        java.util.Arrays.fill(controls, (byte) 0x01);
        sent.add(clients.submit(() -> {
            printer.send(controls);
            return null;
        }));
        Future<Long> forever = clients.submit(ServeTest::sendForever);
        sent.add(clients.submit(() -> {
            try (Socket socket = connect()) {
                socket.getOutputStream().write(booklet, 0, 300);
                Thread.sleep(300);
                socket.setSoLinger(true, 0);
            }
            return null;
        }));
        // A sender gone quiet without saying its job is complete: the job is cut, and it sees a reset.
        Future<String> quiet = clients.submit(() -> {
            try (Socket socket = connect()) {
                socket.getOutputStream().write(booklet, 0, 20);
                socket.setSoTimeout(30_000);
                try {
                    return "read " + socket.getInputStream().read();
                } catch (java.net.SocketException e) {
                    return "reset";
                }
            }
        });
        int crowd = 12;
        for (int i = 0; i < crowd; i++) {
            byte[] job = ("crowd " + i + "\r\n").getBytes(StandardCharsets.US_ASCII);
            sent.add(clients.submit(() -> {
                printer.send(job);
                return null;
            }));
        }
        for (Future<?> client : sent) client.get(120, TimeUnit.SECONDS);
        assertTrue(forever.get(120, TimeUnit.SECONDS) >= JOB_BYTES, "the endless client was cut");
        assertEquals("reset", quiet.get(120, TimeUnit.SECONDS), "the quiet client's connection");

        jobs = printer.awaitEnded(before + 5 + crowd);
        List<Map<String, String>> taken = jobs.subList(before, jobs.size());
        assertEquals(5 + crowd, taken.size(), jobs.toString());
        assertTrue(taken.stream().anyMatch(job -> job.get("bytes").equals("4000") && Integer.parseInt(job.get("unexplained")) > 0
                && job.get("end").equals("the client closed the connection")), "garbage: " + taken);
        assertTrue(taken.stream().anyMatch(job -> job.get("bytes").equals(Integer.toString(JOB_BYTES)) && job.get("cut").equals("true")
                && job.get("end").startsWith("cut at " + JOB_BYTES + " bytes")), "endless: " + taken);
        assertTrue(taken.stream().anyMatch(job -> job.get("bytes").equals("300") && job.get("end").startsWith("the connection failed")),
                "reset: " + taken);
        assertTrue(taken.stream().anyMatch(job -> job.get("bytes").equals("20") && job.get("cut").equals("true")
                && job.get("end").equals("cut as the client sent nothing for 2 s")),
                "quiet: " + taken);
        assertEquals(crowd, taken.stream().filter(job -> (job.get("bytes").equals("9") || job.get("bytes").equals("10"))
                && job.get("end").equals("the client closed the connection")).count(), "crowd: " + taken);

        Map<String, String> listed = taken.stream().filter(job -> job.get("bytes").equals("400000")).findFirst().orElseThrow();
        assertEquals("400000", listed.get("unexplained"));
        String hex = new String(printer.bytes("/jobs/" + listed.get("id") + "/hex.txt"), StandardCharsets.UTF_8);
        assertTrue(hex.length() < (32 << 20) + 200, "listing of " + hex.length() + " characters");
        assertTrue(hex.endsWith(" the listing stops here, at 32 MiB; raw.bin holds every byte\n"), hex.substring(hex.length() - 200));
        assertEquals(400_000, printer.bytes("/jobs/" + listed.get("id") + "/raw.bin").length);

        assertArrayEquals(booklet, printer.bytes("/jobs/" + first + "/raw.bin"));
        assertEquals(2, PdfText.read(Files.write(user.resolve("first.pdf"), printer.bytes("/jobs/" + first + "/job.pdf"))).pages);
    }

    /** Writes until the printer cuts the connection; returns the bytes written. */
    private static long sendForever() throws IOException {
        byte[] chunk = new byte[8192];
        java.util.Arrays.fill(chunk, (byte) 'A');
        long written = 0;
        try (Socket socket = connect()) {
            OutputStream out = socket.getOutputStream();
            while (written < 100L * JOB_BYTES) {
                out.write(chunk);
                written += chunk.length;
            }
        } catch (IOException e) {
            return written;
        }
        throw new AssertionError("the printer took " + written + " bytes of one job");
    }

    private static Socket connect() throws IOException {
        Socket socket = new Socket();
        socket.connect(new InetSocketAddress("127.0.0.1", printer.printerPort), 10_000);
        return socket;
    }

    /**
     * A printer keeping three jobs lets go of older ones and deletes their files; on Ctrl-C
     * it cuts the job coming in, stops, and deletes the folder of the jobs.
     */
    @Test
    void keepsTheLastJobsAndStopsOnInterrupt() throws Exception {
        try (VirtualPrinter small = VirtualPrinter.start(user, "--config", "printer.ini", "--keep", "3")) {
            for (int i = 1; i <= 5; i++) small.send(("job " + i + "\r\n").getBytes(StandardCharsets.US_ASCII));
            // The first job may still be drawing when later ones end: it goes once it has ended.
            List<String> kept = List.of();
            long until = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
            while (!kept.equals(List.of("3", "4", "5")) && System.nanoTime() < until) {
                Thread.sleep(50);
                kept = small.jobs().stream().map(job -> job.get("id") + (job.get("ended").equals("true") ? "" : " coming in"))
                        .collect(java.util.stream.Collectors.toList());
            }
            assertEquals(List.of("3", "4", "5"), kept);
            assertEquals(404, small.get("/jobs/1/raw.bin").statusCode());
            assertFalse(Files.exists(small.jobsFolder.resolve("1")));
            assertTrue(Files.exists(small.jobsFolder.resolve("5").resolve("raw.bin")));

            try (Socket coming = new Socket(InetAddress.getLoopbackAddress(), small.printerPort)) {
                coming.getOutputStream().write("half a job".getBytes(StandardCharsets.US_ASCII));
                long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
                while (small.jobs().stream().noneMatch(job -> job.get("id").equals("6")) && System.nanoTime() < deadline) {
                    Thread.sleep(50);
                }
                assertEquals(130, small.interrupt());
                coming.setSoTimeout(10_000);
                InputStream in = coming.getInputStream();
                try {
                    assertEquals(-1, in.read(), "the job coming in was cut");
                } catch (SocketTimeoutException e) {
                    throw new AssertionError("the job coming in was left open", e);
                } catch (IOException e) {
                    // Reset: cut, as it should be.
                }
            }
            String out = small.output();
            assertTrue(out.contains("job 6 from 127.0.0.1:"), out);
            assertTrue(out.contains("cut when the printer stopped"), out);
            assertTrue(out.endsWith("stopped after 6 jobs\n"), out);
            assertFalse(Files.exists(small.jobsFolder), "the jobs' folder is deleted");
        }
    }

    /** Options that cannot be served stop it at once, with one line. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "--listen nowhere; --listen: nowhere is not HOST:PORT",
        "--listen 127.0.0.1:70000; --listen: bad port in 127.0.0.1:70000 (0-65535)",
        "--keep 0; --keep takes a number from 1 to 10000, not 0",
        "--section NOSUCH; no section [NOSUCH] in printer.ini",
        "extra; serve takes options only, not extra",
        "--listen 127.0.0.1:BUSY; cannot listen on 127.0.0.1:BUSY: ",
    })
    void unusableOptionsStopIt(String options, String message) throws IOException, InterruptedException {
        try (ServerSocket busy = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            String port = Integer.toString(busy.getLocalPort());
            List<String> args = new ArrayList<>(List.of("serve", "--config", "printer.ini", "--http", "127.0.0.1:0"));
            args.addAll(List.of(options.replace("BUSY", port).split(" ")));
            Tool.Run run = Tool.run(user, args.toArray(new String[0])).expect(2);
            assertTrue(run.err.startsWith("zt7310: " + message.replace("BUSY", port)), run.err);
        }
    }
}
