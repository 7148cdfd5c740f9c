package zt7310.testsupport;

import java.io.IOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * A print server of the test's own (Debian's cupsd): its configuration, spool, state and
 * logs in a temporary folder, listening on a free loopback port only, open to every request
 * from there. The machine's print system is neither used nor changed. Started and stopped
 * by the test, each step bounded in time; the folder goes at the stop.
 *
 * The server runs its backends as the unprivileged user lp, which must reach the spooled
 * files: the folder lies below the system's temporary folder, open to others, never in the
 * tree or the build, which may be where other users cannot enter.
 */
public final class PrivateSpooler implements AutoCloseable {
    private static final long START_SECONDS = 30;
    private static final long COMMAND_SECONDS = 30;
    private static final long STOP_SECONDS = 10;
    private static final int ATTEMPTS = 3;

    /** host:port, as the clients' -h and CUPS_SERVER take it. */
    public final String server;
    private final Path folder;
    private final Process daemon;

    private PrivateSpooler(Path folder, String server, Process daemon) {
        this.folder = folder;
        this.server = server;
        this.daemon = daemon;
    }

    /** Starts a server with no queue; it answers once this returns. */
    public static PrivateSpooler start() throws IOException, InterruptedException {
        Path folder = Files.createTempDirectory("zt7310-cups-",
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwxr-xr-x")));
        try {
            requireReachableByOthers(folder);
            for (String sub : List.of("spool", "cache", "state", "log", "tmp")) Files.createDirectories(folder.resolve(sub));
            String cupsd = program("cupsd");
            StringBuilder tried = new StringBuilder();
            // The port is free when probed; another program may take it before the server does.
            for (int attempt = 1; attempt <= ATTEMPTS; attempt++) {
                int port = freePort();
                String server = "127.0.0.1:" + port;
                writeConfiguration(folder, server);
                Path out = folder.resolve("log/cupsd.out");
                Process daemon = new ProcessBuilder(cupsd, "-f", "-c", folder.resolve("cupsd.conf").toString(),
                        "-s", folder.resolve("cups-files.conf").toString())
                        .redirectErrorStream(true).redirectOutput(ProcessBuilder.Redirect.appendTo(out.toFile())).start();
                PrivateSpooler spooler = new PrivateSpooler(folder, server, daemon);
                String failure;
                try {
                    failure = spooler.awaitAnswer(port);
                } catch (IOException | InterruptedException | RuntimeException | AssertionError e) {
                    spooler.stop();
                    throw e;
                }
                if (failure == null) return spooler;
                spooler.stop();
                tried.append("\nattempt ").append(attempt).append(" on ").append(server).append(": ").append(failure);
            }
            throw new AssertionError("the private cupsd did not start:" + tried + "\n" + logs(folder));
        } catch (IOException | InterruptedException | RuntimeException | AssertionError e) {
            deleteFolder(folder);
            throw e;
        }
    }

    /** Adds a raw queue (the job's bytes go out as they are), enabled and accepting jobs, printing to deviceUri. */
    public void addRawQueue(String queue, String deviceUri) throws IOException, InterruptedException {
        run("lpadmin", "-p", queue, "-E", "-v", deviceUri, "-m", "raw");
        run("cupsenable", queue);
        run("cupsaccept", queue);
    }

    /**
     * Runs one of the server's client programs (lp, lpstat, lpadmin, cupsdisable, cancel...)
     * against this server; fails, with the server's logs, unless it succeeds. Returns what it printed.
     */
    public String run(String program, String... args) throws IOException, InterruptedException {
        Finished finished = client(program, args);
        if (finished.status != 0) {
            throw new AssertionError(finished.command + " failed (" + finished.status + "):\n" + finished.out
                    + "\nthe spooler's logs:\n" + log());
        }
        return finished.out;
    }

    /** The same, whatever the program's status: what it printed. */
    public String query(String program, String... args) throws IOException, InterruptedException {
        return client(program, args).out;
    }

    /** The server's logs (its error log and what it printed), for a failure's message. */
    public String log() {
        return logs(folder);
    }

    /** Stops the server (SIGTERM, then SIGKILL if it lingers) and removes its folder. */
    @Override
    public void close() {
        stop();
        deleteFolder(folder);
    }

    private record Finished(String command, int status, String out) {}

    private Finished client(String program, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(program(program), "-h", server));
        command.addAll(List.of(args));
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        // Never the machine's server, whatever the program reads first.
        builder.environment().put("CUPS_SERVER", server);
        builder.environment().put("LC_ALL", "C");
        Process process = builder.start();
        process.getOutputStream().close();
        // The output is read on its own thread so that a client that hangs cannot hold the test past the bound.
        StringBuilder out = new StringBuilder();
        Thread reader = new Thread(() -> {
            try {
                out.append(new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8));
            } catch (IOException e) {
                out.append("(").append(e).append(")");
            }
        });
        reader.start();
        if (!process.waitFor(COMMAND_SECONDS, TimeUnit.SECONDS)) {
            process.destroyForcibly().waitFor(STOP_SECONDS, TimeUnit.SECONDS);
            reader.join(TimeUnit.SECONDS.toMillis(STOP_SECONDS));
            throw new AssertionError(String.join(" ", command) + " did not finish in " + COMMAND_SECONDS + " s\n" + log());
        }
        reader.join();
        return new Finished(String.join(" ", command), process.exitValue(), out.toString());
    }

    /** Null once the server takes connections and says it runs; otherwise why not, within the bound. */
    private String awaitAnswer(int port) throws IOException, InterruptedException {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(START_SECONDS);
        while (true) {
            if (!daemon.isAlive()) return "cupsd ended (" + daemon.exitValue() + ") at its start";
            // Once it listens, its own answer tells it from another program on the same port.
            if (accepts(port) && query("lpstat", "-r").contains("scheduler is running") && daemon.isAlive()) return null;
            if (System.nanoTime() > deadline) return "cupsd did not answer in " + START_SECONDS + " s";
            Thread.sleep(50);
        }
    }

    private void stop() {
        daemon.destroy();
        try {
            if (!daemon.waitFor(STOP_SECONDS, TimeUnit.SECONDS)) {
                daemon.destroyForcibly().waitFor(STOP_SECONDS, TimeUnit.SECONDS);
            }
        } catch (InterruptedException e) {
            daemon.destroyForcibly();
            Thread.currentThread().interrupt();
        }
    }

    /** The backends run as lp: every folder above the spool must let others through. */
    private static void requireReachableByOthers(Path folder) throws IOException {
        for (Path dir = folder.toAbsolutePath(); dir != null; dir = dir.getParent()) {
            if (!Files.getPosixFilePermissions(dir).contains(PosixFilePermission.OTHERS_EXECUTE)) {
                throw new AssertionError("the private cupsd's folder " + folder + " lies below " + dir
                        + ", which other users cannot enter: its backends, run as lp, could not read the jobs"
                        + " (java.io.tmpdir is " + System.getProperty("java.io.tmpdir") + ")");
            }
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
                "DefaultPolicy default",
                ""), StandardCharsets.US_ASCII);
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
                ""), StandardCharsets.US_ASCII);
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

    /**
     * Where a program is: on the PATH, or in the system's folders an ordinary user's PATH
     * leaves out (cupsd). scripts/setup.sh installs the tests' packages; a missing one fails the test.
     */
    private static String program(String name) {
        List<String> folders = new ArrayList<>(List.of(System.getenv().getOrDefault("PATH", "").split(":")));
        folders.addAll(List.of("/usr/sbin", "/sbin"));
        for (String dir : folders) {
            if (!dir.isEmpty() && Files.isExecutable(Path.of(dir, name))) return Path.of(dir, name).toString();
        }
        throw new AssertionError(name + " is not installed; scripts/setup.sh installs the tests' packages");
    }

    private static String logs(Path folder) {
        StringBuilder text = new StringBuilder();
        for (String name : List.of("error_log", "cupsd.out")) {
            Path log = folder.resolve("log").resolve(name);
            try {
                text.append("-- ").append(name).append(":\n")
                        .append(Files.exists(log) ? Files.readString(log, StandardCharsets.UTF_8) : "(none)\n");
            } catch (IOException e) {
                text.append("(").append(e).append(")\n");
            }
        }
        return text.toString();
    }

    private static void deleteFolder(Path folder) {
        try (Stream<Path> files = Files.walk(folder)) {
            for (Path path : (Iterable<Path>) files.sorted(Comparator.reverseOrder())::iterator) {
                Files.deleteIfExists(path);
            }
        } catch (IOException e) {
            // What is left stays in the temporary folder.
        }
    }
}
