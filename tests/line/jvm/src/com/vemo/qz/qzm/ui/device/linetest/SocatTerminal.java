package com.vemo.qz.qzm.ui.device.linetest;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;

/**
 * A serial line made by socat: a pseudo-terminal at a path of the test's choosing, left in
 * the mode a new terminal has (cooked), whose other end is socat's standard input and
 * output. What the line under test writes arrives here; what the test sends here reaches
 * the line, as a printer's XOFF and XON would.
 */
final class SocatTerminal implements AutoCloseable {
    final Path tty;
    private final Peer socat;
    private final ByteArrayOutputStream arrived = new ByteArrayOutputStream();
    private final Thread reader;

    SocatTerminal(Path folder) throws IOException, InterruptedException {
        tty = folder.resolve("tty");
        socat = Peer.startPiped(folder.resolve("socat.log"), List.of("socat", "-d", "-d", "PTY,link=" + tty, "STDIO"));
        reader = new Thread(this::collect, "socat output");
        reader.setDaemon(true);
        reader.start();
        socat.await("making the terminal " + tty, Duration.ofSeconds(10), () -> Files.exists(tty));
    }

    private void collect() {
        byte[] buffer = new byte[8192];
        try (InputStream in = socat.process.getInputStream()) {
            for (int count; (count = in.read(buffer)) >= 0; ) {
                synchronized (arrived) {
                    arrived.write(buffer, 0, count);
                    arrived.notifyAll();
                }
            }
        } catch (IOException e) {
            // socat ended
        }
    }

    /** Sends bytes to the line, as the printer does. */
    void send(int... bytes) throws IOException {
        for (int b : bytes) socat.process.getOutputStream().write(b);
        socat.process.getOutputStream().flush();
    }

    /** What reached the printer end, once count bytes have come or the bound has passed. */
    byte[] arrived(int count, Duration bound) throws InterruptedException {
        long deadline = System.nanoTime() + bound.toNanos();
        synchronized (arrived) {
            while (arrived.size() < count && System.nanoTime() < deadline) {
                arrived.wait(Math.max(1, (deadline - System.nanoTime()) / 1_000_000));
            }
            return arrived.toByteArray();
        }
    }

    /** What reached the printer end so far. */
    byte[] arrived() {
        synchronized (arrived) {
            return arrived.toByteArray();
        }
    }

    @Override
    public void close() {
        socat.close();
    }
}
