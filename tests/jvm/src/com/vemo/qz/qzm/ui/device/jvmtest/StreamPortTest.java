package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.vemo.qz.qzm.ui.device.Zt7310StreamPort;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The ready-made stream port, bound to the real library as an application binds it. */
class StreamPortTest {
    private static final Driver driver = new Driver();

    @BeforeAll
    static void loadSequences() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    private static void bind(Zt7310StreamPort port) {
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
    }

    /**
     * A request's bytes reach the stream as the driver writes them; deviceClose flushes and
     * leaves it open, so later requests still arrive; close() ends it, after which a write
     * fails to the caller of execute and the port answers -1.
     */
    @Test
    void bytesReachTheStreamUntilItIsClosed() throws IOException {
        ByteArrayOutputStream stream = new ByteArrayOutputStream();
        Zt7310StreamPort port = new Zt7310StreamPort(stream);
        bind(port);
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("BOLDFONT", "AB"));
        assertEquals(0, driver.native_.deviceClose());
        assertEquals(0, driver.run("NORMFONT", ""));
        assertArrayEquals(new byte[] {0x1B, 0x45, 'A', 'B', 0x1B, 0x46}, stream.toByteArray());
        assertEquals(6, port.bytesWritten());

        port.close();
        assertThrows(UncheckedIOException.class, () -> driver.run("BOLDFONT", ""));
        assertEquals(-1, port.open((byte) 1));
        assertEquals(-1, port.close((byte) 1));
        assertEquals(6, stream.size());
        driver.native_.release();
    }

    /** A flush that fails is not a close that succeeded. */
    @Test
    void aFailedFlushReachesTheCaller() {
        Zt7310StreamPort port = new Zt7310StreamPort(new OutputStream() {
            @Override public void write(int b) {}

            @Override public void flush() throws IOException {
                throw new IOException("the line dropped");
            }
        });
        assertThrows(UncheckedIOException.class, () -> port.close((byte) 1));
    }

    /** close() ends the connection itself: the printer sees the end of the job. */
    @Test
    void closingASocketPortEndsTheConnection() throws IOException {
        try (ServerSocket printer = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            Zt7310StreamPort port = Zt7310StreamPort.toSocket("127.0.0.1", printer.getLocalPort(), 10_000);
            try (Socket job = printer.accept()) {
                job.setSoTimeout(10_000);
                port.write((byte) 1, new byte[] {'A'}, 1);
                port.close();
                InputStream in = job.getInputStream();
                assertEquals('A', in.read());
                assertEquals(-1, in.read());
            }
        }
    }

    /** A mistyped device name fails at once and leaves no file behind. */
    @Test
    void aDeviceThatDoesNotExistIsNotCreated(@TempDir Path folder) {
        Path device = folder.resolve("ttyS9");
        assertThrows(IOException.class, () -> Zt7310StreamPort.toDevice(device.toString()));
        assertFalse(Files.exists(device));
    }
}
