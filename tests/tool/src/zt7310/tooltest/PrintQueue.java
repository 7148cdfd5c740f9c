package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * A private print server (Debian's cupsd) on a loopback port of its own, with its own
 * configuration, spool and logs in a temporary folder: nothing of the machine's print
 * system is used or changed. It holds one raw queue, whose jobs go unchanged to a raw TCP
 * printer. Started and stopped by the test, each step bounded in time; the folder is
 * deleted at the stop.
 *
 * The server runs its backends as the unprivileged user lp, which must reach the spooled
 * files: the folder is open to others, which a test's own temporary folder is not.
 */
final class PrintQueue implements AutoCloseable {
    static final String QUEUE = "branch";
    private static final long START_SECONDS = 30;
    private static final long COMMAND_SECONDS = 30;

    private final Process daemon;
    private final Path folder;
    final String server;

    private PrintQueue(Process daemon, Path folder, String server) {
        this.daemon = daemon;
        this.folder = folder;
        this.server = server;
    }

    /** Starts the server, with a queue printing to 127.0.0.1:printerPort. */
    static PrintQueue start(int printerPort) throws IOException, InterruptedException {
        Path folder = Files.createTempDirectory("zt7310-cups-");
        Files.setPosixFilePermissions(folder, PosixFilePermissions.fromString("rwxr-xr-x"));
        for (String sub : new String[] {"spool", "tmp", "cache", "state", "log"}) Files.createDirectories(folder.resolve(sub));
        int port;
        // A free port at this moment; the server takes it at once.
        try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            port = probe.getLocalPort();
        }
        Files.writeString(folder.resolve("cupsd.conf"), String.join("\n",
                "Listen 127.0.0.1:" + port,
                "LogLevel info",
                "Browsing No",
                "WebInterface No",
                "DefaultAuthType None",
                "<Location />",
                "  Order allow,deny",
                "  Allow from 127.0.0.1",
                "</Location>",
                "<Policy default>",
                "  <Limit All>",
                "    Order deny,allow",
                "  </Limit>",
                "</Policy>",
                "DefaultPolicy default",
                ""), StandardCharsets.US_ASCII);
        Files.writeString(folder.resolve("cups-files.conf"), String.join("\n",
                "ServerRoot " + folder,
                "RequestRoot " + folder.resolve("spool"),
                "TempDir " + folder.resolve("tmp"),
                "CacheDir " + folder.resolve("cache"),
                "StateDir " + folder.resolve("state"),
                "ServerBin /usr/lib/cups",
                "DataDir /usr/share/cups",
                "AccessLog " + folder.resolve("log/access_log"),
                "ErrorLog " + folder.resolve("log/error_log"),
                "PageLog " + folder.resolve("log/page_log"),
                "SystemGroup root",
                ""), StandardCharsets.US_ASCII);
        Process daemon = new ProcessBuilder("cupsd", "-f", "-c", folder.resolve("cupsd.conf").toString(),
                "-s", folder.resolve("cups-files.conf").toString())
                .redirectErrorStream(true).redirectOutput(folder.resolve("log/cupsd.out").toFile()).start();
        PrintQueue queue = new PrintQueue(daemon, folder, "127.0.0.1:" + port);
        try {
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(START_SECONDS);
            while (!queue.command("lpstat", "-r").contains("scheduler is running")) {
                if (!daemon.isAlive()) fail("cupsd ended at its start:\n" + queue.log());
                if (System.nanoTime() > deadline) fail("cupsd did not answer in " + START_SECONDS + " s:\n" + queue.log());
                Thread.sleep(100);
            }
            // -m raw: a queue that sends the job's bytes as they are, as a desk's raw queue does.
            queue.run("lpadmin", "-p", QUEUE, "-E", "-v", "socket://127.0.0.1:" + printerPort, "-m", "raw");
            queue.run("cupsenable", QUEUE);
            queue.run("cupsaccept", QUEUE);
        } catch (IOException | InterruptedException | RuntimeException | AssertionError e) {
            queue.close();
            throw e;
        }
        return queue;
    }

    /** Queues a file as one job; returns what lp said. */
    String print(Path file) throws IOException, InterruptedException {
        return run("lp", "-d", QUEUE, "-o", "raw", file.toString());
    }

    /** The jobs not yet completed, as lpstat lists them: empty once all have gone to the printer. */
    String pending() throws IOException, InterruptedException {
        return command("lpstat", "-o", QUEUE).strip();
    }

    /** The server's log, for a failure's message. */
    String log() throws IOException {
        Path log = folder.resolve("log/error_log");
        return Files.exists(log) ? Files.readString(log, StandardCharsets.UTF_8) : "(no log)";
    }

    /** Runs a client command against this server; fails unless it succeeds. */
    private String run(String... command) throws IOException, InterruptedException {
        List<String> line = new ArrayList<>(List.of(command));
        Process process = client(line);
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (!process.waitFor(COMMAND_SECONDS, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail(String.join(" ", command) + " did not finish in " + COMMAND_SECONDS + " s");
        }
        if (process.exitValue() != 0) fail(String.join(" ", command) + " failed (" + process.exitValue() + "): " + out + "\n" + log());
        return out;
    }

    /** Runs a client command; returns what it printed, whatever its status. */
    private String command(String... command) throws IOException, InterruptedException {
        Process process = client(List.of(command));
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (!process.waitFor(COMMAND_SECONDS, TimeUnit.SECONDS)) process.destroyForcibly();
        return out;
    }

    private Process client(List<String> command) throws IOException {
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        // The clients talk to this server alone, never to the machine's.
        builder.environment().put("CUPS_SERVER", server);
        builder.environment().put("LC_ALL", "C");
        return builder.start();
    }

    /** Stops the server (SIGTERM), forcibly when it takes longer than a few seconds. */
    @Override public void close() {
        daemon.destroy();
        try {
            if (!daemon.waitFor(20, TimeUnit.SECONDS)) daemon.destroyForcibly().waitFor(10, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        deleteFolder();
    }

    private void deleteFolder() {
        try (java.util.stream.Stream<Path> files = Files.walk(folder)) {
            files.sorted(java.util.Comparator.reverseOrder()).forEach(file -> file.toFile().delete());
        } catch (IOException e) {
            // Left in the temporary folder.
        }
    }
}
