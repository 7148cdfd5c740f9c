package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Comparator;
import java.util.stream.Stream;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * A cupsd of the test's own: its configuration, spool, state and logs in the test's
 * folder, listening on a free loopback port only, open to every request from there, and
 * stopped by the test. The system's spooler, if any, is left alone.
 */
final class PrivateSpooler implements AutoCloseable {
    final String server;
    private final Path folder;
    private final Peer cupsd;

    private PrivateSpooler(Path folder, String server, Peer cupsd) {
        this.folder = folder;
        this.server = server;
        this.cupsd = cupsd;
    }

    /**
     * A spooler in a folder of its own below the system's temporary folder: the backends run
     * as another user, who must reach the spool through every folder above it.
     */
    static PrivateSpooler start() throws IOException, InterruptedException {
        Path folder = Files.createTempDirectory("zt7310-cups-",
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwxr-xr-x")));
        for (String sub : List.of("spool", "cache", "state", "log", "tmp")) Files.createDirectories(folder.resolve(sub));
        AssertionError last = null;
        for (int attempt = 0; attempt < 3; attempt++) {
            int port = freePort();
            String server = "127.0.0.1:" + port;
            writeConfiguration(folder, server);
            Peer cupsd = Peer.start(folder.resolve("cupsd.out"), List.of("cupsd", "-f",
                    "-c", folder.resolve("cupsd.conf").toString(), "-s", folder.resolve("cups-files.conf").toString()));
            try {
                cupsd.await("listening on " + server, Duration.ofSeconds(30), () -> accepts(port));
                return new PrivateSpooler(folder, server, cupsd);
            } catch (AssertionError e) {
                cupsd.close();
                last = e;
            }
        }
        throw last;
    }

    private static int freePort() throws IOException {
        try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            return probe.getLocalPort();
        }
    }

    private static boolean accepts(int port) {
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 200);
            return true;
        } catch (IOException e) {
            return false;
        }
    }

    private static void writeConfiguration(Path folder, String server) throws IOException {
        Files.writeString(folder.resolve("cupsd.conf"), String.join("\n",
                "Listen " + server,
                "Browsing Off",
                "BrowseLocalProtocols none",
                "DefaultAuthType None",
                "WebInterface No",
                "LogLevel info",
                "<Location />",
                "  Order allow,deny",
                "  Allow all",
                "</Location>",
                "<Policy default>",
                "  <Limit All>",
                "    Order allow,deny",
                "    Allow all",
                "  </Limit>",
                "</Policy>",
                ""), StandardCharsets.UTF_8);
        Files.writeString(folder.resolve("cups-files.conf"), String.join("\n",
                "ServerRoot " + folder,
                "RequestRoot " + folder.resolve("spool"),
                "CacheDir " + folder.resolve("cache"),
                "StateDir " + folder.resolve("state"),
                "TempDir " + folder.resolve("tmp"),
                "AccessLog " + folder.resolve("log/access_log"),
                "ErrorLog " + folder.resolve("log/error_log"),
                "PageLog " + folder.resolve("log/page_log"),
                "Printcap " + folder.resolve("printcap"),
                "ServerBin /usr/lib/cups",
                "DataDir /usr/share/cups",
                "Sandboxing Relaxed",
                ""), StandardCharsets.UTF_8);
    }

    /** Runs one of the spooler's commands (lpadmin, cupsdisable, ...) against this spooler; it must succeed. */
    String run(String program, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(Peer.program(program), "-h", server));
        command.addAll(List.of(args));
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (!process.waitFor(30, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            throw new AssertionError(String.join(" ", command) + " did not finish");
        }
        assertEquals(0, process.exitValue(), () -> String.join(" ", command) + ":\n" + out + "\nspooler's log:\n" + log());
        return out;
    }

    /** The spooler's error log, for failures. */
    String log() {
        try {
            Path log = folder.resolve("log/error_log");
            return Files.exists(log) ? Files.readString(log, StandardCharsets.UTF_8) : "(no log)";
        } catch (IOException e) {
            return "(" + e + ")";
        }
    }

    /** Stops cupsd and removes its folder. */
    @Override
    public void close() {
        cupsd.close();
        try (Stream<Path> files = Files.walk(folder)) {
            for (Path path : (Iterable<Path>) files.sorted(Comparator.reverseOrder())::iterator) {
                Files.deleteIfExists(path);
            }
        } catch (IOException e) {
            // What is left is in the temporary folder.
        }
    }
}
