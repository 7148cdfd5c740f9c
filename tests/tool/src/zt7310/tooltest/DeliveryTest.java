package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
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
 * A job is reported done only when its output vouches for the bytes: a printer port that
 * closes its side after the job; a printer that cuts the connection early, or never closes
 * it, or a device that refuses the bytes, fails the run, says how many bytes were written
 * and how the job ended: not printed (exit 4: safe to print again) or unknown (exit 5:
 * some of it may be on paper).
 */
class DeliveryTest {
    /** 10 bytes in 3 writes (bold, four spaces, ￥12), then 69 in 2 (61 spaces, the text). */
    private static final String[] JOB = {"BOLDFONT ABSCOL 5 | $12", "ABSCOL 70 | xxxxxxxx"};
    private static final int TIMEOUT_MILLIS = 60_000;

    @TempDir static Path user;
    private static final ExecutorService printer = Executors.newSingleThreadExecutor();

    @BeforeAll
    static void prepare() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
    }

    @AfterAll
    static void stopPrinter() {
        printer.shutdownNow();
    }

    private static Tool.Run printTo(ServerSocket port, String... extra) throws IOException, InterruptedException {
        String[] args = {"print", "--quiet", "--config", "printer.ini", "--tcp", "127.0.0.1:" + port.getLocalPort()};
        String[] all = new String[args.length + extra.length + JOB.length];
        System.arraycopy(args, 0, all, 0, args.length);
        System.arraycopy(extra, 0, all, args.length, extra.length);
        System.arraycopy(JOB, 0, all, args.length + extra.length, JOB.length);
        return Tool.run(user, all);
    }

    private static ServerSocket listener() throws IOException {
        ServerSocket port = new ServerSocket(0, 1, InetAddress.getLoopbackAddress());
        port.setSoTimeout(TIMEOUT_MILLIS);
        return port;
    }

    @Test
    void printerThatClosesAfterTheJobConfirmsDelivery() throws Exception {
        try (ServerSocket port = listener()) {
            Future<byte[]> received = printer.submit(() -> {
                try (Socket connection = port.accept(); InputStream in = connection.getInputStream()) {
                    return in.readAllBytes();  // until the tool's half-close, then close
                }
            });
            Tool.Run run = printTo(port).expect(0);
            assertTrue(run.out.contains("2 of 2 requests done; 79 bytes in 5 writes to printer port 127.0.0.1:"
                    + port.getLocalPort() + "; the printer closed the connection after the job\n"), run.out);
            assertEquals(79, received.get(TIMEOUT_MILLIS, TimeUnit.MILLISECONDS).length);
        }
    }

    /**
     * The printer reads 4 bytes and hangs up while the job goes on: whether a later write or
     * the end notices, the job fails. The job waits for paper (INP, 300 ms a poll) between its
     * two printing requests, so that the printer has hung up before the second; a printer
     * that reads part of the job and hangs up only after its end cannot be told from one that
     * took it all.
     */
    @Test
    void printerThatClosesEarlyFailsTheJob() throws Exception {
        try (ServerSocket port = listener()) {
            Future<?> cut = printer.submit(() -> {
                try (Socket connection = port.accept()) {
                    connection.getInputStream().readNBytes(4);
                }
                return null;
            });
            Tool.Run run = Tool.run(user, "print", "--quiet", "--config", "printer.ini", "--tcp",
                    "127.0.0.1:" + port.getLocalPort(), "--status", "paper after 3", JOB[0], "INP", JOB[1]).expect(5);
            cut.get(TIMEOUT_MILLIS, TimeUnit.MILLISECONDS);
            // The printer read the first request: it may have printed it.
            assertTrue(run.err.matches("zt7310: [^\n]*printer port 127\\.0\\.0\\.1:\\d+: [^\n]*; \\d+ bytes written;"
                    + " unknown: check the paper before printing again\n"), run.err);
            assertFalse(run.out.contains("the printer closed the connection"), run.out);
        }
    }

    @Test
    void printerThatKeepsTheConnectionOpenIsReported() throws Exception {
        CountDownLatch done = new CountDownLatch(1);
        try (ServerSocket port = listener()) {
            printer.submit(() -> {
                try (Socket connection = port.accept(); InputStream in = connection.getInputStream()) {
                    in.readAllBytes();
                    done.await(TIMEOUT_MILLIS, TimeUnit.MILLISECONDS);  // keeps its side open
                }
                return null;
            });
            Tool.Run run = printTo(port, "--tcp-wait", "1").expect(5);
            done.countDown();
            assertTrue(run.err.endsWith(": the printer kept the connection open for 1000 ms after the end of the job; the"
                    + " printer acknowledged 79 of its 79 bytes (the line took 79 bytes); 79 bytes written; unknown: check the"
                    + " paper before printing again\n"), run.err);
        }
    }

    /**
     * /dev/full takes no byte: every write fails with "no space left on device", which a printer device
     * answers when out of paper. It is asked again through the write timeout, then the job fails.
     */
    @Test
    void deviceThatRefusesTheBytesFailsTheJob() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "--device", "/dev/full", "--write-timeout", "1",
                JOB[0], JOB[1]).expect(4);
        assertEquals("zt7310: cannot write to device /dev/full: paper out (no space left on device); the printer took no"
                + " byte for 1000 ms (write timeout) (the line took 0 of these 2 bytes, 0 since it was opened); 0 bytes"
                + " written; not printed: safe to print again\n", run.err);
        assertTrue(run.out.contains("0 of 2 requests done"), run.out);
    }

    /** A capture that cannot be created stops the run before anything is sent. */
    @Test
    void captureIntoAMissingFolderSendsNothing() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "--capture", "no-folder/out.bin", JOB[0]).expect(2);
        assertTrue(run.err.startsWith("zt7310: cannot open capture file no-folder/out.bin: "), run.err);
        assertFalse(Files.exists(user.resolve("no-folder")));
    }
}
