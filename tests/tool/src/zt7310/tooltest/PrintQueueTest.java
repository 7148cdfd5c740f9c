package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.fail;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import zt7310.testsupport.PrivateSpooler;

/** ./zt7310 serve behind a real print server's raw queue, as a branch's desks print through one. */
class PrintQueueTest {
    private static final int JOBS = 20;
    private static final String QUEUE = "branch";

    @TempDir static Path user;

    /**
     * 20 jobs queued one after another, each the sample job with its own last line, arrive
     * whole, each as one job, in the order they were queued, with delivery confirmed to the
     * print server (it completes each job only once the printer has closed the connection).
     */
    @Test
    void jobsFromARawQueueArriveWholeAndInOrder() throws Exception {
        Tool.userDir(user, Tool.SOURCE.resolve("examples/booklet.job"), Tool.DATA.resolve("printer.ini"));
        Tool.run(user, "run", "--quiet", "booklet.job", "--config", "printer.ini", "--capture", "booklet.bin").expect(0);
        byte[] booklet = Files.readAllBytes(user.resolve("booklet.bin"));
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--keep", Integer.toString(JOBS));
                PrivateSpooler spooler = PrivateSpooler.start()) {
            spooler.addRawQueue(QUEUE, "socket://127.0.0.1:" + printer.printerPort);
            List<byte[]> sent = new ArrayList<>();
            for (int i = 1; i <= JOBS; i++) {
                byte[] tail = ("job " + i + " of the queue\r\n").getBytes(StandardCharsets.US_ASCII);
                byte[] job = new byte[booklet.length + tail.length];
                System.arraycopy(booklet, 0, job, 0, booklet.length);
                System.arraycopy(tail, 0, job, booklet.length, tail.length);
                Path file = Files.write(user.resolve("job-" + i + ".bin"), job);
                spooler.run("lp", "-d", QUEUE, "-o", "raw", file.toString());
                sent.add(job);
            }
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(120);
            // lpstat lists the jobs not yet completed: none once all have gone to the printer.
            String pending;
            while (!(pending = spooler.query("lpstat", "-o", QUEUE).strip()).isEmpty()) {
                if (System.nanoTime() > deadline) fail("jobs still queued: " + pending + "\n" + spooler.log());
                Thread.sleep(200);
            }
            List<Map<String, String>> jobs = printer.awaitEnded(JOBS);
            assertEquals(JOBS, jobs.size(), jobs.toString());
            for (int i = 0; i < JOBS; i++) {
                Map<String, String> job = jobs.get(i);
                assertEquals(Integer.toString(i + 1), job.get("id"));
                assertEquals("the client closed the connection", job.get("end"), job.toString());
                assertArrayEquals(sent.get(i), printer.bytes("/jobs/" + job.get("id") + "/raw.bin"), "job " + (i + 1));
            }
            assertEquals(0, printer.figure("empty"), "connections without a job");
        }
    }
}
