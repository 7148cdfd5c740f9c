package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * ./zt7310 serve in a JVM of its own under -Xcheck:jni, on ports the system chooses; read
 * from what it prints at its start. The tests talk to it as a desk application (raw TCP)
 * and a browser (HTTP) would.
 */
final class VirtualPrinter implements AutoCloseable {
    private static final Duration START = Duration.ofSeconds(90);
    private static final Pattern PRINTER = Pattern.compile("printer: raw jobs on 127\\.0\\.0\\.1:(\\d+)");
    private static final Pattern PAGE = Pattern.compile("page: ((http://127\\.0\\.0\\.1:\\d+)/\\?token=([A-Za-z0-9._~-]+))\n");
    private static final Pattern KEPT = Pattern.compile("jobs kept: the last \\d+, in (\\S+)");
    private static final Pattern FIELD = Pattern.compile("\"(\\w+)\":(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]]+)");

    private final Process process;
    private final Path stdout;
    private final String[] args;
    final int printerPort;
    /** The page's address without its token, and with it, as printed. */
    final String page;
    final String address;
    /** The page's access token, which get and getAs send. */
    final String token;
    final Path jobsFolder;
    private final HttpClient http = HttpClient.newBuilder().connectTimeout(Duration.ofSeconds(10)).build();

    private VirtualPrinter(Process process, Path stdout, String[] args, int printerPort, Matcher page, Path jobsFolder) {
        this.process = process;
        this.stdout = stdout;
        this.args = args;
        this.printerPort = printerPort;
        this.address = page.group(1);
        this.page = page.group(2);
        this.token = page.group(3);
        this.jobsFolder = jobsFolder;
    }

    static VirtualPrinter start(Path userDir, String... options) throws IOException, InterruptedException {
        return startUnder(List.of(), userDir, options);
    }

    /** Started by the command given before the tool's (strace ...): the process is that command's. */
    static VirtualPrinter startUnder(List<String> wrapper, Path userDir, String... options) throws IOException, InterruptedException {
        List<String> args = new ArrayList<>(List.of("serve", "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"));
        args.addAll(List.of(options));
        String[] all = args.toArray(new String[0]);
        Path work = Files.createTempDirectory(userDir, "serve");
        Path stdout = work.resolve("stdout");
        List<String> command = new ArrayList<>(wrapper);
        command.addAll(Tool.command(userDir, all));
        ProcessBuilder builder = new ProcessBuilder(command).directory(work.toFile())
                .redirectOutput(stdout.toFile()).redirectErrorStream(true);
        builder.environment().put("LC_ALL", "C.UTF-8");
        Process process = builder.start();
        long deadline = System.nanoTime() + START.toNanos();
        while (System.nanoTime() < deadline) {
            String out = Files.readString(stdout, StandardCharsets.UTF_8);
            Matcher printer = PRINTER.matcher(out);
            Matcher page = PAGE.matcher(out);
            Matcher kept = KEPT.matcher(out);
            if (printer.find() && page.find() && kept.find()) {
                return new VirtualPrinter(process, stdout, all, Integer.parseInt(printer.group(1)), page,
                        Path.of(kept.group(1)));
            }
            if (!process.isAlive()) fail("serve ended at its start (" + process.exitValue() + "):\n" + out);
            Thread.sleep(100);
        }
        process.destroyForcibly();
        fail("serve did not start in " + START + ":\n" + Files.readString(stdout, StandardCharsets.UTF_8));
        return null;
    }

    /** Sends a job as a desk application would, and waits for the printer to close the connection. */
    void send(byte[] job) throws IOException {
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress("127.0.0.1", printerPort), 10_000);
            socket.setSoTimeout(60_000);
            OutputStream out = socket.getOutputStream();
            out.write(job);
            socket.shutdownOutput();
            InputStream in = socket.getInputStream();
            if (in.read() != -1) fail("the printer answered a job with bytes");
        }
    }

    /** GET path with the token, as a monitor sends it. */
    HttpResponse<byte[]> get(String path) throws IOException, InterruptedException {
        return getWith(path, "Authorization", "Bearer " + token);
    }

    /** GET path with the headers given (name, value, ...): none, for a client without the token. */
    HttpResponse<byte[]> getWith(String path, String... headers) throws IOException, InterruptedException {
        HttpRequest.Builder request = HttpRequest.newBuilder(URI.create(page + path)).timeout(Duration.ofSeconds(30));
        if (headers.length > 0) request.headers(headers);
        return http.send(request.build(), HttpResponse.BodyHandlers.ofByteArray());
    }

    byte[] bytes(String path) throws IOException, InterruptedException {
        HttpResponse<byte[]> response = get(path);
        if (response.statusCode() != 200) fail(path + ": " + response.statusCode() + " " + new String(response.body(), StandardCharsets.UTF_8));
        return response.body();
    }

    /** An answer read off the wire: its status, its headers (names in lower case) and its body. */
    record Answer(int status, Map<String, String> headers, String body) {}

    /**
     * GET path with the Host header given (none when null), over a socket of its own: a
     * browser's HTTP client would not send just any Host.
     */
    Answer getAs(String path, String host) throws IOException {
        URI uri = URI.create(page);
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress(uri.getHost(), uri.getPort()), 10_000);
            socket.setSoTimeout(30_000);
            String request = "GET " + path + " HTTP/1.1\r\n" + (host == null ? "" : "Host: " + host + "\r\n")
                    + "Authorization: Bearer " + token + "\r\n"
                    + "Origin: http://evil.example\r\nConnection: close\r\n\r\n";
            socket.getOutputStream().write(request.getBytes(StandardCharsets.US_ASCII));
            String answer = new String(socket.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            int headEnd = answer.indexOf("\r\n\r\n");
            String[] head = answer.substring(0, headEnd).split("\r\n");
            Map<String, String> headers = new HashMap<>();
            for (int i = 1; i < head.length; i++) {
                int colon = head[i].indexOf(':');
                headers.put(head[i].substring(0, colon).toLowerCase(java.util.Locale.ROOT), head[i].substring(colon + 1).strip());
            }
            return new Answer(Integer.parseInt(head[0].split(" ")[1]), headers, answer.substring(headEnd + 4));
        }
    }

    /** The figure of the list named (taken, empty). */
    int figure(String name) throws IOException, InterruptedException {
        String json = new String(bytes("/jobs"), StandardCharsets.UTF_8);
        Matcher figure = Pattern.compile("\"" + name + "\":(\\d+)").matcher(json);
        if (!figure.find()) fail("no " + name + " in " + json);
        return Integer.parseInt(figure.group(1));
    }

    long pid() {
        return process.pid();
    }

    /** The printer's resident memory, in MiB, as the kernel counts it. */
    long residentMiB() throws IOException {
        return statusMiB("VmRSS:");
    }

    /** The most resident memory the printer has held since it started, in MiB. */
    long peakResidentMiB() throws IOException {
        return statusMiB("VmHWM:");
    }

    private long statusMiB(String field) throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/" + process.pid() + "/status"))) {
            if (line.startsWith(field)) return Long.parseLong(line.replaceAll("[^0-9]", "")) / 1024;
        }
        throw new IOException("no " + field + " for process " + process.pid());
    }

    /** The jobs kept, oldest first: each a map of the list's fields, strings without their quotes. */
    List<Map<String, String>> jobs() throws IOException, InterruptedException {
        String json = new String(bytes("/jobs"), StandardCharsets.UTF_8);
        List<Map<String, String>> jobs = new ArrayList<>();
        int list = json.indexOf("\"jobs\":[");
        for (String object : json.substring(list).split("\\{")) {
            Matcher field = FIELD.matcher(object);
            Map<String, String> job = new HashMap<>();
            while (field.find()) {
                String value = field.group(2);
                job.put(field.group(1), value.startsWith("\"") ? value.substring(1, value.length() - 1) : value);
            }
            if (job.containsKey("id")) jobs.add(job);
        }
        return jobs;
    }

    /** Waits, bounded, until the number of jobs taken and ended is at least count; returns the list. */
    List<Map<String, String>> awaitEnded(int count) throws IOException, InterruptedException {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(120);
        List<Map<String, String>> jobs;
        do {
            jobs = jobs();
            if (jobs.stream().filter(job -> job.get("ended").equals("true")).count() >= count) return jobs;
            Thread.sleep(100);
        } while (System.nanoTime() < deadline);
        fail("fewer than " + count + " jobs ended: " + jobs + "\n" + output());
        return jobs;
    }

    String output() throws IOException {
        return Tool.output(stdout, args);
    }

    /** Ctrl-C: returns the exit status, failing if it takes longer than a few seconds. */
    int interrupt() throws IOException, InterruptedException {
        new ProcessBuilder("kill", "-INT", Long.toString(process.pid())).inheritIO().start().waitFor();
        if (!process.waitFor(20, TimeUnit.SECONDS)) fail("serve did not stop on Ctrl-C:\n" + output());
        return process.exitValue();
    }

    /** Kills it as a power cut would: no time to end anything. */
    void kill() throws InterruptedException {
        process.destroyForcibly();
        if (!process.waitFor(20, TimeUnit.SECONDS)) fail("serve was not killed");
    }

    /** SIGTERM, as a service manager stops it: it deletes its temporary folder and stops. */
    void terminate() throws IOException, InterruptedException {
        process.destroy();
        if (!process.waitFor(20, TimeUnit.SECONDS)) fail("serve did not stop on SIGTERM:\n" + output());
    }

    /** Stops it as SIGTERM does, so that it deletes its jobs' folder; forcibly when that takes too long. */
    @Override public void close() {
        process.destroy();
        try {
            if (process.waitFor(20, TimeUnit.SECONDS)) return;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        process.destroyForcibly();
    }
}
