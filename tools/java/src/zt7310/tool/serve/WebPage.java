package zt7310.tool.serve;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import zt7310.tool.common.Failure;

/**
 * The virtual printer's web page: the page itself, the list of jobs as JSON (which the page
 * asks for every second, for the rows changed since its last answer), and each job's files: its sheets as pictures (each drawn when it
 * is first asked for), its PDF, its raw bytes and their annotated hex. Only reads; nothing a
 * request says reaches a path but a job's number and a sheet's. It answers only requests
 * addressed to it by a name it knows (HostCheck), and tells no browser that other sites may
 * read it.
 *
 * Everything but /health asks for the access token: in the address (?token=), or as
 * "Authorization: Bearer" (the page's list, a monitor reading /metrics). No cookie carries
 * it: browsers keep cookies by host, not port, and would hand it to every other service of
 * the host. The page keeps it in its tab's session storage, which is this origin's alone
 * (its port included), drops it from the address bar, and adds it to the addresses of the
 * job's files it links to. No answer names its address to another site (no Referer).
 */
final class WebPage {
    private static final Pattern JOB_FILE = Pattern.compile("/jobs/([0-9]{1,9})/(sheet-([0-9]{1,6})\\.png|"
            + Pattern.quote(Job.PDF) + "|" + Pattern.quote(Job.RAW) + "|" + Pattern.quote(Job.HEX) + ")");
    /**
     * Threads answering at once. The JDK's server reads a request's head on one of them, so
     * each slow client holds one until its time runs out (below): there are enough that a
     * crowd of them leaves the list answered; idle ones end.
     */
    private static final int THREADS = 128;
    /** Requests one client address may have in progress at once; more are refused (503) at once. */
    static final int PER_ADDRESS = 24;

    static {
        // The JDK server's own limits, in seconds, read once when its first server is made: a
        // request's head and body must come within 5, an answer (a job's raw bytes, its
        // listing) must be taken within 120, and a kept-alive connection idle for 30 is closed.
        // Its timer closes a connection past them, which frees the thread reading it.
        setIfUnset("sun.net.httpserver.maxReqTime", "5");
        setIfUnset("sun.net.httpserver.maxRspTime", "120");
        setIfUnset("sun.net.httpserver.idleInterval", "30");
        setIfUnset("sun.net.httpserver.maxIdleConnections", "64");
    }

    private static void setIfUnset(String name, String value) {
        if (System.getProperty(name) == null) System.setProperty(name, value);
    }

    private final HttpServer server;
    private final JobList jobs;
    private final Disk disk;
    /** Why the printer port takes no connection for now, all its slots held; else null. */
    private final Supplier<String> intakeFull;
    private final HostCheck hosts;
    private final byte[] page;
    private final AccessToken token;
    /** The cookie that earlier versions carried the token in: cleared from browsers that send it. */
    private final String oldCookie;
    private final ThreadPoolExecutor threads = new ThreadPoolExecutor(THREADS, THREADS,
            10, TimeUnit.SECONDS, new LinkedBlockingQueue<>(), runnable -> {
                Thread thread = new Thread(runnable, "zt7310 web page");
                thread.setDaemon(true);
                return thread;
            });
    private final ConcurrentHashMap<InetAddress, Integer> inProgress = new ConcurrentHashMap<>();

    /** names: those of --http-name, which the page answers to besides its address and localhost. */
    WebPage(InetSocketAddress address, JobList jobs, Disk disk, Supplier<String> intakeFull, List<String> names,
            AccessToken token) throws IOException {
        this.jobs = jobs;
        this.disk = disk;
        this.intakeFull = intakeFull;
        this.token = token;
        try (InputStream in = WebPage.class.getResourceAsStream("page.html")) {
            if (in == null) throw new IOException("the page is missing from the tool's jar");
            page = in.readAllBytes();
        }
        threads.allowCoreThreadTimeOut(true);
        server = HttpServer.create(address, 0);
        server.setExecutor(threads);
        server.createContext("/", this::answer);
        hosts = new HostCheck(server.getAddress(), names);
        oldCookie = "zt7310-token-" + server.getAddress().getPort();
    }

    InetSocketAddress address() {
        return server.getAddress();
    }

    void start() {
        server.start();
    }

    void stop() {
        server.stop(0);
        threads.shutdownNow();
    }

    private void answer(HttpExchange exchange) throws IOException {
        InetAddress client = exchange.getRemoteAddress().getAddress();
        try (exchange) {
            if (inProgress.merge(client, 1, Integer::sum) > PER_ADDRESS) {
                exchange.getResponseHeaders().set("Retry-After", "5");
                send(exchange, 503, "text/plain; charset=utf-8",
                        ("more than " + PER_ADDRESS + " requests at once from " + client.getHostAddress() + "\n")
                                .getBytes(StandardCharsets.UTF_8));
                return;
            }
            String refusal = hosts.refusal(exchange.getRequestHeaders().getFirst("Host"));
            if (refusal != null) {
                send(exchange, 421, "text/plain; charset=utf-8", (refusal + "\n").getBytes(StandardCharsets.UTF_8));
                return;
            }
            String method = exchange.getRequestMethod();
            if (!method.equals("GET") && !method.equals("HEAD")) {
                send(exchange, 405, "text/plain; charset=utf-8", "GET or HEAD only\n".getBytes(StandardCharsets.UTF_8));
                return;
            }
            String path = exchange.getRequestURI().getRawPath();
            // For a monitor, which needs no token: whether jobs are taken, and nothing of them.
            if (!path.equals("/health") && !allowed(exchange)) return;
            if (path.equals("/")) {
                send(exchange, 200, "text/html; charset=utf-8", page);
            } else if (path.equals("/health")) {
                // For a monitor: 200 while jobs are taken, 503 while the disk has no room or every slot is held.
                String full = disk.state().full();
                if (full == null) full = intakeFull.get();
                send(exchange, full == null ? 200 : 503, "text/plain; charset=utf-8",
                        ((full == null ? "ok" : full) + "\n").getBytes(StandardCharsets.UTF_8));
            } else if (path.equals("/metrics")) {
                send(exchange, 200, "text/plain; version=0.0.4; charset=utf-8",
                        jobs.metrics(disk.state(), intakeFull.get() != null).getBytes(StandardCharsets.UTF_8));
            } else if (path.equals("/jobs")) {
                // ?since=: only the rows changed since an earlier answer (the page polls so).
                String since = queryValue(exchange.getRequestURI().getRawQuery(), "since");
                send(exchange, 200, "application/json; charset=utf-8",
                        jobs.json(disk.state(), since).getBytes(StandardCharsets.UTF_8));
            } else {
                Matcher file = JOB_FILE.matcher(path);
                if (file.matches()) {
                    sendJobFile(exchange, Integer.parseInt(file.group(1)), file.group(2), file.group(3));
                } else {
                    notFound(exchange, "no such page");
                }
            }
        } catch (IOException | UncheckedIOException e) {
            // The browser went away mid-answer.
        } finally {
            inProgress.computeIfPresent(client, (address, count) -> count == 1 ? null : count - 1);
        }
    }

    /**
     * Whether the request holds the token; if not, it is answered here, with nothing of the
     * jobs. The page's own address, asked for without it (a reload once the page dropped it
     * from the address bar), is answered with a few lines that ask again with the token its
     * tab keeps, if it has one.
     */
    private boolean allowed(HttpExchange exchange) throws IOException {
        clearOldCookie(exchange);
        String given = queryValue(exchange.getRequestURI().getRawQuery(), "token");
        if (given == null) given = bearer(exchange.getRequestHeaders().getFirst("Authorization"));
        if (given == null) {
            exchange.getResponseHeaders().set("WWW-Authenticate", "Bearer realm=\"zt7310 serve\"");
            String why = "this page asks for its access token: open the address that serve printed at its start"
                    + " (http://...?token=...), or ask whoever runs it";
            if (exchange.getRequestURI().getRawPath().equals("/")) {
                send(exchange, 401, "text/html; charset=utf-8", (TOKEN_AGAIN_HEAD + why + TOKEN_AGAIN_TAIL).getBytes(StandardCharsets.UTF_8));
            } else {
                send(exchange, 401, "text/plain; charset=utf-8", (why + "\n").getBytes(StandardCharsets.UTF_8));
            }
            return false;
        }
        if (!token.matches(given)) {
            send(exchange, 403, "text/plain; charset=utf-8", ("the access token given is not this page's: open the address"
                    + " that serve printed at its start\n").getBytes(StandardCharsets.UTF_8));
            return false;
        }
        return true;
    }

    private static final String TOKEN_AGAIN_HEAD = "<!doctype html>\n<meta charset=\"utf-8\"><title>zt7310 serve</title>\n<p>";
    private static final String TOKEN_AGAIN_TAIL = "</p>\n<script>\nconst kept = sessionStorage.getItem(\"zt7310-token\");\n"
            + "if (kept) location.replace(\"/?token=\" + encodeURIComponent(kept));\n</script>\n";

    /**
     * Earlier versions gave the browser a cookie of the token, which it sends to every port
     * of the host: it is no key now, and is told to be forgotten.
     */
    private void clearOldCookie(HttpExchange exchange) {
        List<String> headers = exchange.getRequestHeaders().get("Cookie");
        if (headers == null) return;
        for (String header : headers) {
            for (String pair : header.split(";")) {
                if (pair.strip().startsWith(oldCookie + "=")) {
                    exchange.getResponseHeaders().add("Set-Cookie", oldCookie + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
                    return;
                }
            }
        }
    }

    /** The value of name in a query (name=...), decoded; null when there is none. */
    private static String queryValue(String query, String name) {
        if (query == null) return null;
        for (String pair : query.split("&")) {
            if (pair.startsWith(name + "=")) {
                String value = pair.substring(name.length() + 1);
                try {
                    return java.net.URLDecoder.decode(value, StandardCharsets.UTF_8);
                } catch (IllegalArgumentException e) {
                    return value;
                }
            }
        }
        return null;
    }

    private static String bearer(String header) {
        if (header == null || !header.regionMatches(true, 0, "Bearer ", 0, 7)) return null;
        return header.substring(7).strip();
    }

    private void sendJobFile(HttpExchange exchange, int id, String name, String sheet) throws IOException {
        Job job = jobs.find(id);
        if (job == null) {
            notFound(exchange, jobs.missing(id));
            return;
        }
        String type;
        if (sheet != null) {
            String refusal;
            try {
                refusal = jobs.drawPicture(job, Integer.parseInt(sheet));
            } catch (JobList.Busy e) {
                exchange.getResponseHeaders().set("Retry-After", "5");
                send(exchange, 503, "text/plain; charset=utf-8", (e.getMessage() + "\n").getBytes(StandardCharsets.UTF_8));
                return;
            } catch (IOException | RuntimeException e) {
                String reason = e instanceof IOException ? Failure.reason((IOException) e) : e.getMessage();
                send(exchange, 500, "text/plain; charset=utf-8",
                        ("cannot draw sheet " + sheet + " of job " + id + ": " + reason + "\n").getBytes(StandardCharsets.UTF_8));
                return;
            }
            if (refusal != null) {
                notFound(exchange, refusal);
                return;
            }
            type = "image/png";
        } else if (!job.done()) {
            notFound(exchange, "job " + id + (job.state() == Job.State.COMING_IN ? " is still coming in" : " is being read"));
            return;
        } else if (name.equals(Job.PDF)) {
            if (!job.hasPdf()) {
                notFound(exchange, "job " + id + " has no PDF: its preview failed");
                return;
            }
            type = "application/pdf";
        } else if (name.equals(Job.HEX)) {
            type = "text/plain; charset=utf-8";
        } else {
            type = "application/octet-stream";
            exchange.getResponseHeaders().set("Content-Disposition", "attachment; filename=\"job-" + id + ".bin\"");
        }
        Path file = sheet != null ? SheetPictures.file(job.folder, Integer.parseInt(sheet)) : job.folder.resolve(name);
        long size;
        InputStream in;
        try {
            in = Files.newInputStream(file);
            size = Files.size(file);
        } catch (NoSuchFileException e) {
            notFound(exchange, "job " + id + " has no " + name + ": " + (jobs.find(id) == null ? jobs.missing(id) : "it was not written"));
            return;
        }
        try (in) {
            send(exchange, 200, type, in, size);
        }
    }

    private static void notFound(HttpExchange exchange, String why) throws IOException {
        send(exchange, 404, "text/plain; charset=utf-8", (why + "\n").getBytes(StandardCharsets.UTF_8));
    }

    private static void send(HttpExchange exchange, int status, String type, byte[] body) throws IOException {
        send(exchange, status, type, new ByteArrayInputStream(body), body.length);
    }

    /** The answer's head, and its body unless the request was HEAD. */
    private static void send(HttpExchange exchange, int status, String type, InputStream body, long length)
            throws IOException {
        exchange.getResponseHeaders().set("Content-Type", type);
        exchange.getResponseHeaders().set("Cache-Control", "no-store");
        // Served as the type said, and shown in no other site's frames.
        exchange.getResponseHeaders().set("X-Content-Type-Options", "nosniff");
        exchange.getResponseHeaders().set("X-Frame-Options", "DENY");
        // The page's links carry the token: their addresses go to no other site.
        exchange.getResponseHeaders().set("Referrer-Policy", "no-referrer");
        boolean head = exchange.getRequestMethod().equals("HEAD");
        exchange.sendResponseHeaders(status, head || length == 0 ? -1 : length);
        if (!head) {
            try (OutputStream out = exchange.getResponseBody()) {
                body.transferTo(out);
            }
        }
    }
}
