package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import zt7310.testsupport.PrivateSpooler;

/**
 * ./zt7310 lines on the line library's fixture tree (a USB serial adapter, a USB printer, a
 * mainboard port) and a private cupsd's queues, one of them stopped: the table and the JSON
 * a user reads, with the cupsd named by --server or as this computer's; and without a spooler.
 */
class LinesCommandTest {
    private static final Path ROOT = Tool.SOURCE.resolve("tests/line/fixtures/sysroot");

    @TempDir static Path user;
    private static PrivateSpooler spooler;

    @BeforeAll
    static void startSpooler() throws IOException, InterruptedException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        spooler = PrivateSpooler.start();
        spooler.addRawQueue("passbook", "socket://127.0.0.1:9");
        spooler.addRawQueue("forms", "socket://127.0.0.1:9");
        spooler.run("cupsdisable", "-r", "ribbon being changed", "forms");
    }

    @AfterAll
    static void stopSpooler() {
        if (spooler != null) spooler.close();
    }

    @Test
    void tableListsEachLineWithItsAddresses() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "lines", "--root", ROOT.toString(), "--server", spooler.server).expect(0);
        List<String> rows = run.out.lines().toList();
        assertEquals(7, rows.size(), run.out);
        assertTrue(rows.get(0).matches("ADDRESS +BY IDENTITY +USB ID +SERIAL NUMBER +NAME +COMMANDS +STATE +PRINTS TO"),
                rows.get(0));
        assertEquals("serial:" + ROOT.resolve("dev/ttyS0"), rows.get(1));
        assertTrue(rows.get(2).matches(Pattern.quote("serial:" + ROOT.resolve("dev/ttyUSB0"))
                + " +serial:usb=0403:6001,serial=A9XK2QZ7 +0403:6001 +A9XK2QZ7 +FTDI FT232R USB UART"), rows.get(2));
        assertTrue(rows.get(3).matches(Pattern.quote("printer:" + ROOT.resolve("dev/usb/lp0"))
                + " +printer:usb=OKAMI/PX-24B,serial=J7Q0012345 +3f1c:0005 +J7Q0012345 +OKAMI PX-24B +ESCP,BDC"),
                rows.get(3));
        String queue = Pattern.quote("queue://" + spooler.server + "/");
        assertTrue(rows.get(4).matches(queue + "forms +\\S.* +stopped: ribbon being changed +socket://127\\.0\\.0\\.1:9"),
                rows.get(4));
        assertTrue(rows.get(5).matches(queue + "passbook +\\S.* +idle +socket://127\\.0\\.0\\.1:9"), rows.get(5));
        assertEquals("serial lines: add the settings to the address, such as ?9600,8N1", rows.get(6));
    }

    @Test
    void jsonHasEveryField() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "lines", "--root", ROOT.toString(), "--server", spooler.server, "--json")
                .expect(0);
        assertTrue(run.out.startsWith("[\n  {\"kind\": \"serial\", \"address\": \"serial:" + ROOT.resolve("dev/ttyS0")
                + "\", \"identityAddress\": null,"), run.out);
        assertTrue(run.out.contains("\"deviceId\": \"MFG:OKAMI;CMD:ESCP,BDC;MDL:PX-24B;CLS:PRINTER;DES:OKAMI PX-24B;"
                + "SN:J7Q0012345;\", \"maker\": \"OKAMI\", \"model\": \"PX-24B\", \"commandSet\": \"ESCP,BDC\", \"state\":"
                + " null, \"stateMessage\": null, \"acceptingJobs\": null, \"deviceUri\": null}"), run.out);
        assertTrue(run.out.contains("{\"kind\": \"queue\", \"address\": \"queue://" + spooler.server + "/forms\","
                + " \"identityAddress\": null, \"device\": \"forms\","), run.out);
        assertTrue(run.out.contains("\"state\": \"stopped\", \"stateMessage\": \"ribbon being changed\", \"acceptingJobs\":"
                + " true, \"deviceUri\": \"socket://127.0.0.1:9\"}"), run.out);
        assertTrue(run.out.endsWith("\"state\": \"idle\", \"stateMessage\": null, \"acceptingJobs\": true,"
                + " \"deviceUri\": \"socket://127.0.0.1:9\"}\n]\n"), run.out);
    }

    @Test
    void withoutASpoolerTheDevicesAreListedAlone() throws IOException, InterruptedException {
        int closed;
        try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            closed = probe.getLocalPort();
        }
        Tool.Run run = Tool.run(user, "lines", "--root", ROOT.toString(), "--server", "127.0.0.1:" + closed).expect(0);
        assertEquals(5, run.out.lines().count(), run.out);
        assertEquals("", run.err);
    }

    /**
     * Without --server, the spooler is this computer's as the print system's clients find it
     * (here CUPS_SERVER names the private one): its queues are listed as queue:NAME, and
     * such an address prints through it.
     */
    @Test
    void thisComputersQueuesByTheirNames() throws Exception {
        Map<String, String> cups = Map.of("CUPS_SERVER", spooler.server);
        Tool.Run run = Tool.run(cups, user, "lines", "--root", ROOT.toString()).expect(0);
        List<String> rows = run.out.lines().toList();
        assertTrue(rows.get(4).matches("queue:forms +\\S.* +stopped: ribbon being changed +socket://127\\.0\\.0\\.1:9"),
                rows.get(4));
        assertTrue(rows.get(5).startsWith("queue:passbook "), rows.get(5));

        try (ServerSocket printer = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            printer.setSoTimeout(60_000);
            spooler.addRawQueue("desk", "socket://127.0.0.1:" + printer.getLocalPort());
            try {
                CompletableFuture<byte[]> received = CompletableFuture.supplyAsync(() -> {
                    try (Socket connection = printer.accept(); InputStream in = connection.getInputStream()) {
                        return in.readAllBytes();
                    } catch (IOException e) {
                        throw new UncheckedIOException(e);
                    }
                });
                Tool.Run print = Tool.run(cups, user, "print", "--config", "printer.ini", "--printer", "queue:desk",
                        "--write-timeout", "60", "BOLDFONT | passbook").expect(0);
                assertTrue(print.out.contains("print queue desk"), print.out);
                assertArrayEquals(new byte[] {0x1B, 0x45, 'p', 'a', 's', 's', 'b', 'o', 'o', 'k'},
                        received.get(60, TimeUnit.SECONDS));
            } finally {
                spooler.run("lpadmin", "-x", "desk");
            }
        }
    }

    @Test
    void aMissingRootIsRefused() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "lines", "--root", "nowhere").expect(2);
        assertTrue(run.err.contains("--root: no folder nowhere"), run.err);
    }
}
