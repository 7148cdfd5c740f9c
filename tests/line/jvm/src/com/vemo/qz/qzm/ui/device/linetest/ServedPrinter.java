package com.vemo.qz.qzm.ui.device.linetest;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

/**
 * The tool's virtual printer, ./zt7310 serve, as the raw TCP printer behind a queue: each
 * connection is a job, whose bytes it keeps in its jobs folder as raw.bin. Run as the
 * tool's tests run it (a JVM of its own), on free loopback ports.
 */
final class ServedPrinter implements AutoCloseable {
    private static final Pattern PRINTER = Pattern.compile("printer: raw jobs on 127\\.0\\.0\\.1:(\\d+)");
    private static final Pattern KEPT = Pattern.compile("jobs kept: the last \\d+, in (\\S+)");

    final int port;
    private final Path jobs;
    private final Peer serve;

    private ServedPrinter(Peer serve, int port, Path jobs) {
        this.serve = serve;
        this.port = port;
        this.jobs = jobs;
    }

    static ServedPrinter start(Path folder, Path config, String section) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(System.getenv("ZT7310_JAVA"), "-XX:+UseSerialGC",
                "-Djava.awt.headless=true", "-Djava.library.path=" + System.getenv("ZT7310_TOOL_LIBRARY_PATH"),
                "-Dzt7310.userDir=" + folder, "-cp", System.getenv("ZT7310_TOOL_CLASSPATH"), "zt7310.tool.cli.Main",
                "serve", "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0", "--config", config.toString(),
                "--section", section));
        // A working directory of its own, as the tool takes: the driver reads etc/ below it.
        Peer serve = Peer.start(folder.resolve("serve.log"), command, Files.createTempDirectory(folder, "serve"));
        serve.await("taking jobs", Duration.ofSeconds(90),
                () -> PRINTER.matcher(logged(serve)).find() && KEPT.matcher(logged(serve)).find());
        Matcher printer = PRINTER.matcher(logged(serve));
        Matcher kept = KEPT.matcher(logged(serve));
        printer.find();
        kept.find();
        return new ServedPrinter(serve, Integer.parseInt(printer.group(1)), Path.of(kept.group(1)));
    }

    private static String logged(Peer peer) {
        try {
            return peer.logged();
        } catch (IOException e) {
            return "";
        }
    }

    /**
     * The bytes of job number id, once it holds at least length bytes or the printer has
     * logged its end (which comes after its sheets are drawn, later on a busy machine).
     */
    byte[] job(int id, int length, Duration bound) throws IOException, InterruptedException {
        Path raw = jobs.resolve(Integer.toString(id)).resolve("raw.bin");
        serve.await("job " + id + " with " + length + " bytes", bound,
                () -> logged(serve).contains("job " + id + " from ") || size(raw) >= length);
        return Files.readAllBytes(raw);
    }

    private static long size(Path file) {
        try {
            return Files.size(file);
        } catch (IOException e) {
            return -1;
        }
    }

    String logged() throws IOException {
        return serve.logged();
    }

    /** Stops it; its jobs folder goes too, should it not have removed it itself in time. */
    @Override
    public void close() {
        serve.close();
        // Only the folder it named: one of its own making.
        if (!jobs.getFileName().toString().startsWith("zt7310-serve-") || !Files.isDirectory(jobs)) return;
        try (Stream<Path> files = Files.walk(jobs)) {
            for (Path path : (Iterable<Path>) files.sorted(Comparator.reverseOrder())::iterator) {
                Files.deleteIfExists(path);
            }
        } catch (IOException e) {
            // Gone already, or what is left is in the temporary folder.
        }
    }
}
