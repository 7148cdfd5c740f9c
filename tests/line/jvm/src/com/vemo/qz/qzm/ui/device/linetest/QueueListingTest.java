package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310LineAddress;
import com.vemo.qz.qzm.ui.device.Zt7310LineInfo;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import zt7310.testsupport.PrivateSpooler;

/**
 * The queues of a private cupsd as Zt7310LinePort lists them, one of two stopped, and the
 * address listed opening the queue; a spooler that is not there, and one that never
 * answers, each within the listing's bound.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class QueueListingTest {
    private static final byte PORT = 1;
    private static PrivateSpooler spooler;
    private static ServerSocket printer;

    @BeforeAll
    static void start() throws Exception {
        // The printer behind the queues: a loopback port that keeps what it is sent.
        printer = new ServerSocket(0, 4, InetAddress.getLoopbackAddress());
        spooler = PrivateSpooler.start();
        spooler.addRawQueue("passbook", "socket://127.0.0.1:" + printer.getLocalPort());
        spooler.addRawQueue("forms", "socket://localhost:" + printer.getLocalPort());
        spooler.run("cupsreject", "forms");
        spooler.run("cupsdisable", "-r", "ribbon being changed", "forms");
    }

    @AfterAll
    static void stop() throws IOException {
        if (spooler != null) spooler.close();
        if (printer != null) printer.close();
    }

    @Test
    void listsEachQueueWithItsState() throws IOException {
        List<Zt7310LineInfo> queues = Zt7310LinePort.queues(spooler.server);
        assertEquals(2, queues.size(), queues.toString());

        Zt7310LineInfo forms = queues.get(0);
        assertEquals(Zt7310LineAddress.Kind.QUEUE, forms.kind());
        assertEquals("forms", forms.device());
        assertEquals("queue://" + spooler.server + "/forms", forms.address());
        assertEquals("stopped", forms.state());
        assertEquals("ribbon being changed", forms.stateMessage());
        assertEquals(Boolean.FALSE, forms.acceptingJobs());
        assertEquals("socket://localhost:" + printer.getLocalPort(), forms.deviceUri());
        assertNull(forms.identityAddress());
        assertNull(forms.usbVendor());

        Zt7310LineInfo passbook = queues.get(1);
        assertEquals("queue://" + spooler.server + "/passbook", passbook.address());
        assertEquals("idle", passbook.state());
        assertEquals(Boolean.TRUE, passbook.acceptingJobs());
        assertEquals("socket://127.0.0.1:" + printer.getLocalPort(), passbook.deviceUri());
        assertTrue(passbook.toString().startsWith("queue://" + spooler.server + "/passbook "), passbook.toString());
        assertTrue(forms.toString().contains(" state \"stopped\" rejecting jobs message \"ribbon being changed\""),
                forms.toString());
    }

    @Test
    void theListedAddressPrintsThroughTheQueue() throws Exception {
        Zt7310LineInfo passbook = Zt7310LinePort.queues(spooler.server).get(1);
        CompletableFuture<byte[]> received = CompletableFuture.supplyAsync(QueueListingTest::receiveOne);
        byte[] job = "\u001b@passbook line\r\n".getBytes(StandardCharsets.US_ASCII);
        try (Zt7310LinePort port = Zt7310LinePort.of(passbook.address()).writeTimeout(60_000)) {
            assertEquals(0, port.open(PORT), port.lastFailure());
            assertEquals(job.length, port.write(PORT, job, job.length));
            assertEquals(0, port.close(PORT), () -> port.lastFailure() + "\n" + spooler.log());
        }
        assertArrayEquals(job, received.get(60, TimeUnit.SECONDS));
    }

    @Test
    void noSpoolerThereMeansNoQueues() throws IOException {
        int closed;
        try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            closed = probe.getLocalPort();
        }
        long start = System.nanoTime();
        assertEquals(List.of(), Zt7310LinePort.queues("127.0.0.1:" + closed));
        assertTrue(System.nanoTime() - start < TimeUnit.MILLISECONDS.toNanos(Zt7310LinePort.LIST_TIMEOUT_MILLIS));
    }

    @Test
    void aSpoolerThatNeverAnswersFailsWithinTheBound() throws IOException {
        // Connections are taken into the backlog and never read.
        try (ServerSocket silent = new ServerSocket(0, 4, InetAddress.getLoopbackAddress())) {
            String server = "127.0.0.1:" + silent.getLocalPort();
            long start = System.nanoTime();
            IOException e = assertThrows(IOException.class, () -> Zt7310LinePort.queues(server));
            long millis = TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - start);
            assertEquals("the spooler's queues cannot be listed: the spooler at " + server
                    + " did not list its queues within " + Zt7310LinePort.LIST_TIMEOUT_MILLIS + " ms", e.getMessage());
            assertTrue(millis < Zt7310LinePort.LIST_TIMEOUT_MILLIS + 2_000, millis + " ms");
        }
    }

    /** The bytes of the next connection to the printer, until the spooler closes it. */
    private static byte[] receiveOne() {
        try (Socket connection = printer.accept(); InputStream in = connection.getInputStream()) {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            in.transferTo(bytes);
            return bytes.toByteArray();
        } catch (IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
    }
}
