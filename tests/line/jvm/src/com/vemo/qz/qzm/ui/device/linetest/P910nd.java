package com.vemo.qz.qzm.ui.device.linetest;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.ThreadLocalRandom;

/**
 * Debian's p910nd as the raw-port printer: it copies each connection to its device file
 * and closes the connection once the job is written. Its port is 9100 plus its printer
 * number (0 to 2) and cannot be chosen otherwise, so each instance listens on an address
 * of its own in 127.0.0.0/8; it also holds a lock per printer number while it runs, so a
 * number another run holds is passed over.
 */
final class P910nd implements AutoCloseable {
    private static final Path LOCKS = Path.of("/var/lock/p910nd");

    final String host;
    final int port;
    private final Peer daemon;

    private P910nd(String host, int port, Peer daemon) {
        this.host = host;
        this.port = port;
        this.daemon = daemon;
    }

    /** A p910nd writing each job to device, listening once this returns. */
    static P910nd start(Path folder, Path device) throws IOException, InterruptedException {
        try {
            Files.createDirectories(LOCKS);
        } catch (IOException e) {
            throw new AssertionError("p910nd keeps its locks in " + LOCKS + ", which cannot be made: " + e);
        }
        ThreadLocalRandom random = ThreadLocalRandom.current();
        String host = "127." + random.nextInt(1, 255) + "." + random.nextInt(0, 256) + "." + random.nextInt(1, 255);
        StringBuilder tried = new StringBuilder();
        for (int number = 0; number <= 2; number++) {
            Path log = folder.resolve("p910nd-" + number + ".log");
            Peer daemon = Peer.start(log,
                    List.of("p910nd", "-d", "-f", device.toString(), "-i", host, Integer.toString(number)));
            int port = 9100 + number;
            try {
                daemon.await("listening on " + host + ":" + port, Duration.ofSeconds(3), () -> listening(host, port));
                return new P910nd(host, port, daemon);
            } catch (AssertionError busy) {
                daemon.close();
                tried.append('\n').append(busy.getMessage());
            }
        }
        throw new AssertionError("no p910nd came up:" + tried);
    }

    /** Whether a socket listens on the address, as the kernel lists them. */
    private static boolean listening(String host, int port) {
        String[] bytes = host.split("\\.");
        String local = String.format(Locale.ROOT, "%02X%02X%02X%02X:%04X", Integer.parseInt(bytes[3]),
                Integer.parseInt(bytes[2]), Integer.parseInt(bytes[1]), Integer.parseInt(bytes[0]), port);
        try {
            for (String line : Files.readAllLines(Path.of("/proc/net/tcp"))) {
                String[] fields = line.trim().split("\\s+");
                if (fields.length > 3 && fields[1].equals(local) && fields[3].equals("0A")) return true;
            }
        } catch (IOException e) {
            throw new AssertionError("cannot read /proc/net/tcp: " + e);
        }
        return false;
    }

    /** Sends p910nd a signal, such as STOP and CONT. */
    void signal(String name) throws IOException, InterruptedException {
        Process kill = new ProcessBuilder("kill", "-" + name, Long.toString(daemon.process.pid())).inheritIO().start();
        if (kill.waitFor() != 0) throw new AssertionError("kill -" + name + " p910nd failed");
    }

    /** Ends p910nd at once, with whatever connection it holds. */
    void kill() {
        daemon.kill();
    }

    @Override
    public void close() {
        daemon.close();
    }
}
