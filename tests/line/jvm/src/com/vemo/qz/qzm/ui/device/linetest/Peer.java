package com.vemo.qz.qzm.ui.device.linetest;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;

/**
 * A program a test runs beside the line (socat, p910nd, cupsd, the tool's virtual
 * printer): started by the test, waited for within a bound, and stopped by its own process
 * id when the test ends, whatever happened.
 */
final class Peer implements AutoCloseable {
    final Process process;
    final Path log;
    private final String name;

    private Peer(String name, Process process, Path log) {
        this.name = name;
        this.process = process;
        this.log = log;
    }

    /** Starts the command with its output (both streams) in log. */
    static Peer start(Path log, List<String> command) throws IOException {
        return start(log, command, null);
    }

    /** The same, in the working directory given (null: the test's). */
    static Peer start(Path log, List<String> command, Path directory) throws IOException {
        ProcessBuilder builder = new ProcessBuilder(located(command)).redirectErrorStream(true)
                .redirectOutput(log.toFile());
        if (directory != null) builder.directory(directory.toFile());
        builder.environment().put("LC_ALL", "C.UTF-8");
        return new Peer(command.get(0), builder.start(), log);
    }

    /** Starts the command with its standard streams left to the test. */
    static Peer startPiped(Path log, List<String> command) throws IOException {
        ProcessBuilder builder = new ProcessBuilder(located(command)).redirectError(log.toFile());
        builder.environment().put("LC_ALL", "C.UTF-8");
        return new Peer(command.get(0), builder.start(), log);
    }

    /** The command with its program's full path. */
    static List<String> located(List<String> command) {
        List<String> located = new ArrayList<>(command);
        located.set(0, program(command.get(0)));
        return located;
    }

    /**
     * Where a program is: on the PATH, or in the system's folders that an ordinary user's
     * PATH leaves out (cupsd, p910nd). The tests' programs are installed by scripts/setup.sh;
     * one that is missing fails the test.
     */
    static String program(String name) {
        if (name.contains("/")) {
            if (!Files.isExecutable(Path.of(name))) throw new AssertionError(name + " is not there");
            return name;
        }
        List<String> folders = new ArrayList<>(List.of(System.getenv().getOrDefault("PATH", "").split(":")));
        folders.addAll(List.of("/usr/sbin", "/sbin"));
        for (String folder : folders) {
            if (!folder.isEmpty() && Files.isExecutable(Path.of(folder, name))) return Path.of(folder, name).toString();
        }
        throw new AssertionError(name + " is not installed; scripts/setup.sh installs the tests' packages");
    }

    /** Waits until ready says so, failing with what the program logged if it does not within the bound. */
    void await(String what, Duration bound, BooleanSupplier ready) throws IOException, InterruptedException {
        long deadline = System.nanoTime() + bound.toNanos();
        while (!ready.getAsBoolean()) {
            if (!process.isAlive()) {
                throw new AssertionError(name + " ended (" + process.exitValue() + ") before " + what + ":\n" + logged());
            }
            if (System.nanoTime() > deadline) {
                throw new AssertionError(name + " did not get to " + what + " within " + bound + ":\n" + logged());
            }
            Thread.sleep(20);
        }
    }

    String logged() throws IOException {
        return Files.exists(log) ? Files.readString(log, StandardCharsets.UTF_8) : "";
    }

    /** Ends it at once, as a crash or a kill would. */
    void kill() {
        process.destroyForcibly();
        waitFor(10);
    }

    /** Asks it to stop, then ends it if it does not within five seconds. */
    @Override
    public void close() {
        if (!process.isAlive()) return;
        process.destroy();
        if (!waitFor(5)) kill();
    }

    private boolean waitFor(int seconds) {
        try {
            return process.waitFor(seconds, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return !process.isAlive();
        }
    }
}
