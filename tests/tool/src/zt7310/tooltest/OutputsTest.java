package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The bytes reach each output exactly: the request "BOLDFONT ABSCOL 5" with the text "$12"
 * on column 0 sends bold (1B 45 in the test section), four spaces, then ￥ (A3 A4) and "12".
 */
class OutputsTest {
    private static final String REQUEST = "BOLDFONT ABSCOL 5 | $12";
    private static final byte[] SENT = {0x1B, 0x45, 0x20, 0x20, 0x20, 0x20, (byte) 0xA3, (byte) 0xA4, 0x31, 0x32};
    private static final int ACCEPT_TIMEOUT_MILLIS = 60_000;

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

    @Test
    void captureFileHoldsExactlyTheBytes() throws IOException, InterruptedException {
        Tool.run(user, "print", "--config", "printer.ini", "--capture", "capture.bin", REQUEST).expect(0);
        assertArrayEquals(SENT, Files.readAllBytes(user.resolve("capture.bin")));
    }

    /** A regular file stands in for the device node; the device is written raw, appended to. */
    @Test
    void deviceGetsTheBytes() throws IOException, InterruptedException {
        Files.createFile(user.resolve("lp0"));
        Tool.run(user, "print", "--config", "printer.ini", "--device", "lp0", REQUEST).expect(0);
        assertArrayEquals(SENT, Files.readAllBytes(user.resolve("lp0")));
    }

    /** A printer port on the loopback address takes the connection and reads until it closes. */
    @Test
    void tcpPrinterPortGetsTheBytes() throws Exception {
        try (ServerSocket port = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            port.setSoTimeout(ACCEPT_TIMEOUT_MILLIS);
            Future<byte[]> received = printer.submit(() -> {
                try (Socket connection = port.accept(); InputStream in = connection.getInputStream()) {
                    connection.setSoTimeout(ACCEPT_TIMEOUT_MILLIS);
                    return in.readAllBytes();
                }
            });
            Tool.run(user, "print", "--config", "printer.ini", "--tcp", "127.0.0.1:" + port.getLocalPort(), REQUEST).expect(0);
            assertArrayEquals(SENT, received.get(ACCEPT_TIMEOUT_MILLIS, TimeUnit.MILLISECONDS));
        }
    }

    /** One address names the line: a device (relative to where the tool runs, as --device) or a raw TCP port. */
    @Test
    void printerAddressNamesTheLine() throws Exception {
        Files.createFile(user.resolve("lp1"));
        Tool.run(user, "print", "--config", "printer.ini", "--printer", "printer:lp1", REQUEST).expect(0);
        assertArrayEquals(SENT, Files.readAllBytes(user.resolve("lp1")));
        try (ServerSocket port = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            port.setSoTimeout(ACCEPT_TIMEOUT_MILLIS);
            Future<byte[]> received = printer.submit(() -> {
                try (Socket connection = port.accept(); InputStream in = connection.getInputStream()) {
                    connection.setSoTimeout(ACCEPT_TIMEOUT_MILLIS);
                    return in.readAllBytes();
                }
            });
            Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "--printer",
                    "tcp://127.0.0.1:" + port.getLocalPort(), REQUEST).expect(0);
            assertArrayEquals(SENT, received.get(ACCEPT_TIMEOUT_MILLIS, TimeUnit.MILLISECONDS));
            assertTrue(run.out.contains("printer port 127.0.0.1:" + port.getLocalPort()), run.out);
        }
    }

    /** A malformed address is refused before anything is sent, naming the part that is wrong. */
    @Test
    void malformedAddressIsRefused() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "print", "--config", "printer.ini", "--printer", "tcp:printer:99999", REQUEST).expect(2);
        assertTrue(run.err.contains("--printer: line address \"tcp:printer:99999\": the TCP port \"99999\" is not 1 to 65535"),
                run.err);
        run = Tool.run(user, "print", "--config", "printer.ini", "--printer", "printer:lp0", "--tcp", "x", REQUEST).expect(2);
        assertTrue(run.err.contains("choose one output"), run.err);
    }

    /** A capture drawn later gives the page that printing without a printer showed. */
    @Test
    void previewOfCaptureMatchesTheVirtualPrinter() throws IOException, InterruptedException {
        Files.write(user.resolve("sent.bin"), SENT);
        Tool.Run preview = Tool.run(user, "preview", "--config", "printer.ini", "sent.bin", "--png", "sent.png").expect(0);
        Tool.Run virtual = Tool.run(user, "print", "--config", "printer.ini", "--preview", "virtual.png", REQUEST).expect(0);
        String row = "   1 |    ￥12\n";
        assertTrue(preview.out.contains(row), preview.out);
        assertTrue(virtual.out.contains(row), virtual.out);
        assertEquals(Files.size(user.resolve("virtual-1.png")), Files.size(user.resolve("sent-1.png")));
    }
}
