package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * ./zt7310 serve's access token: every page and file but /health is refused without it,
 * with nothing of the jobs; no cookie carries it, and the cookie earlier versions set is
 * cleared; it is
 * made once, readable by its owner only from the moment it exists, and kept across restarts;
 * --http-token gives one of the operator's.
 */
class ServeAccessTest {
    /** The job's bytes: no refusal may hold any of them. */
    private static final String SECRET = "account 4711-0815 balance\r\n";
    private static final String WRONG = "not-the-token-of-this-printer";

    @TempDir static Path user;
    static VirtualPrinter printer;

    @BeforeAll
    static void start() throws Exception {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        printer = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "shared");
        printer.send(SECRET.getBytes(StandardCharsets.US_ASCII));
        printer.awaitEnded(1);
    }

    @AfterAll
    static void stop() {
        if (printer != null) printer.close();
    }

    private static String body(HttpResponse<byte[]> answer) {
        return new String(answer.body(), StandardCharsets.ISO_8859_1);
    }

    private static void refused(int status, HttpResponse<byte[]> answer, String what) {
        assertEquals(status, answer.statusCode(), what + ": " + body(answer));
        assertFalse(body(answer).contains("4711"), what + " holds the job: " + body(answer));
        assertFalse(body(answer).contains("\"jobs\""), what + " holds the list: " + body(answer));
        assertTrue(answer.headers().allValues("set-cookie").isEmpty(), what + " set a cookie");
    }

    private static String withQuery(String path, String query) {
        return path + (path.contains("?") ? "&" : "?") + query;
    }

    /**
     * Each page and file, as a browser or curl asks for it: no token, a wrong one in the
     * address or the header, all refused; the right one in either answered, and no cookie
     * set. A cookie is no key, even with the right token: browsers send it to every port of
     * the host. The one earlier versions set is cleared from the browser.
     */
    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"/", "/jobs", "/jobs/1/raw.bin", "/jobs/1/hex.txt", "/jobs/1/job.pdf", "/jobs/1/sheet-1.png",
        "/metrics", "/nowhere"})
    void everyPageButHealthAsksForTheToken(String path) throws Exception {
        int answered = path.equals("/nowhere") ? 404 : 200;
        String cookie = "zt7310-token-" + java.net.URI.create(printer.page).getPort();

        HttpResponse<byte[]> none = printer.getWith(path);
        refused(401, none, "no token");
        assertTrue(none.headers().firstValue("www-authenticate").orElse("").startsWith("Bearer"), none.headers().toString());
        refused(403, printer.getWith(withQuery(path, "token=" + WRONG)), "a wrong token in the address");
        refused(403, printer.getWith(path, "Authorization", "Bearer " + WRONG), "a wrong bearer");
        // Another printer's cookie on the same host is no key to this one.
        refused(401, printer.getWith(path, "Cookie", "zt7310-token-1=" + printer.token), "another port's cookie");
        // A prefix of the token is not the token.
        refused(403, printer.getWith(path, "Authorization", "Bearer " + printer.token.substring(0, 20)), "a prefix");

        HttpResponse<byte[]> inAddress = printer.getWith(withQuery(path, "token=" + printer.token));
        assertEquals(answered, inAddress.statusCode(), body(inAddress));
        assertEquals(List.of(), inAddress.headers().allValues("set-cookie"));
        assertEquals("no-referrer", inAddress.headers().firstValue("referrer-policy").orElse(""));
        HttpResponse<byte[]> bearer = printer.get(path);
        assertEquals(answered, bearer.statusCode());
        if (path.endsWith("raw.bin")) {
            assertEquals(SECRET, body(inAddress));
            assertEquals(SECRET, body(bearer));
        }

        for (String value : new String[] {printer.token, WRONG}) {
            HttpResponse<byte[]> byCookie = printer.getWith(path, "Cookie", "other=1; " + cookie + "=" + value);
            assertEquals(401, byCookie.statusCode(), "a cookie: " + body(byCookie));
            assertFalse(body(byCookie).contains("4711") || body(byCookie).contains("\"jobs\""), body(byCookie));
            assertEquals(List.of(cookie + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict"), byCookie.headers().allValues("set-cookie"));
        }
    }

    @Test
    void healthNeedsNoToken() throws Exception {
        HttpResponse<byte[]> health = printer.getWith("/health");
        assertEquals(200, health.statusCode());
        assertEquals("ok\n", body(health));
        // HEAD is refused as GET is.
        java.net.http.HttpRequest head = java.net.http.HttpRequest.newBuilder(java.net.URI.create(printer.page + "/jobs/1/raw.bin"))
                .method("HEAD", java.net.http.HttpRequest.BodyPublishers.noBody()).build();
        assertEquals(401, java.net.http.HttpClient.newHttpClient().send(head, HttpResponse.BodyHandlers.discarding()).statusCode());
    }

    /**
     * The token is made at the first start, under strace: its file is created readable by its
     * owner only (no chmod after, so no moment when others could open it), renamed into
     * place, and found again at the next start.
     */
    @Test
    void theTokenIsMadeOwnerOnlyAndKept() throws Exception {
        Path data = user.resolve("kept");
        Path trace = user.resolve("token-strace.txt");
        String token;
        // Seccomp filtering keeps the traced JVM at nearly its own speed.
        List<String> strace = List.of("strace", "-f", "--seccomp-bpf", "-qq", "-o", trace.toString(),
                "-e", "trace=open,openat,creat,chmod,fchmod,fchmodat,rename,renameat,renameat2");
        try (VirtualPrinter first = VirtualPrinter.startUnder(strace, user, "--config", "printer.ini", "--data", "kept")) {
            token = first.token;
            assertTrue(token.matches("[A-Za-z0-9_-]{43}"), token);
            assertTrue(first.output().contains("page's access token: in " + data.resolve("http-token") + "\n"), first.output());
            // SIGTERM to the JVM, not to strace (which would let go of it and leave it running); strace ends with it.
            ProcessHandle jvm = ProcessHandle.of(first.pid()).orElseThrow().children().findFirst().orElseThrow();
            jvm.destroy();
            jvm.onExit().get(20, java.util.concurrent.TimeUnit.SECONDS);
            first.terminate();
        }
        Path file = data.resolve("http-token");
        assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(file)));
        assertEquals(token + "\n", Files.readString(file));
        assertFalse(Files.exists(data.resolve("http-token.part")));
        String traced = Files.readString(trace);
        // strace -f splits a call that another thread's call interrupts: "... 0600 <unfinished ...>".
        Matcher made = Pattern.compile("open(at)?\\(.*\"" + Pattern.quote(data.resolve("http-token.part").toString())
                + "\", ([A-Z_|]+), (0[0-7]+)(\\)| <unfinished)").matcher(traced);
        assertTrue(made.find(), "the token's file was not opened:\n" + traced);
        assertTrue(made.group(2).contains("O_CREAT") && made.group(2).contains("O_EXCL"), made.group());
        assertEquals("0600", made.group(3), made.group());
        for (String line : traced.split("\n")) {
            assertFalse(line.contains("chmod") && line.contains("http-token"), "its mode was changed after: " + line);
        }
        assertTrue(Pattern.compile("rename(at2?)?\\(.*http-token\\.part\", .*http-token\"").matcher(traced).find(), traced);

        try (VirtualPrinter again = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "kept")) {
            assertEquals(token, again.token, "the token changed across a restart");
            assertEquals(200, again.get("/jobs").statusCode());
        }
    }

    /** --http-token FILE: the operator's token is the page's, and none is made with the jobs. */
    @Test
    void httpTokenSetsIt() throws Exception {
        Path file = user.resolve("operator-token");
        Files.writeString(file, "branch-7-printer-token-2026\n");
        Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rw-------"));
        try (VirtualPrinter given = VirtualPrinter.start(user, "--config", "printer.ini", "--data", "given",
                "--http-token", "operator-token")) {
            assertEquals("branch-7-printer-token-2026", given.token);
            assertTrue(given.address.endsWith("/?token=branch-7-printer-token-2026"), given.address);
            assertEquals(200, given.getWith("/jobs", "Authorization", "Bearer branch-7-printer-token-2026").statusCode());
            refused(403, given.getWith("/jobs", "Authorization", "Bearer " + printer.token), "another printer's token");
            assertFalse(Files.exists(user.resolve("given/http-token")));
        }
    }

    /** A token file that others may read, of the wrong form, or missing stops serve at its start. */
    @ParameterizedTest(name = "{0} {1}")
    @CsvSource(delimiter = ';', value = {
        "rw-r--r--; branch-7-printer-token-2026; the page's access token in FILE may be read or changed by others (mode rw-r--r--)",
        "rw-rw----; branch-7-printer-token-2026; the page's access token in FILE may be read or changed by others (mode rw-rw----)",
        "rw-------; short; the page's access token in FILE must be one line of 16 to 256 letters, digits and . _ ~ -",
        "rw-------; two words in the token file; the page's access token in FILE must be one line of",
        "none; ; cannot read the page's access token in FILE: ",
    })
    void unusableTokenFilesStopIt(String mode, String text, String message) throws IOException, InterruptedException {
        String name = "token-" + Math.abs((mode + text).hashCode());
        Path file = user.resolve(name);
        if (!mode.equals("none")) {
            Files.writeString(file, text + "\n");
            Files.setPosixFilePermissions(file, PosixFilePermissions.fromString(mode));
        }
        Tool.Run run = Tool.run(user, "serve", "--config", "printer.ini", "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0",
                "--http-token", name).expect(2);
        assertTrue(run.err.startsWith("zt7310: " + message.replace("FILE", name)), run.err);
    }
}
