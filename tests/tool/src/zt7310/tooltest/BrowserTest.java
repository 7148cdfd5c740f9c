package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The virtual printer's page in a real headless browser (Debian's chromium), opened at the
 * address serve prints, with its token: it shows the sheets of a job sent by the tool, and a
 * job sent while it is open appears in it without a reload; its files open from its links.
 * A sender gone quiet shows as stalled. Screenshots are left in the test's folder
 * (serve-page-1.png, -2.png, and -3.png with the stalled job).
 */
class BrowserTest {
    private static final Duration WAIT = Duration.ofSeconds(90);

    @TempDir static Path user;

    /** The sheets of job `id` shown, each picture loaded: its count. */
    private static String sheetsShown(int id) {
        return "[...document.querySelectorAll('img.sheet')].filter(i => i.complete && i.naturalWidth > 0"
                + " && new URL(i.src).pathname.startsWith('/jobs/" + id + "/')).length";
    }

    @BeforeAll
    static void files() throws IOException {
        Tool.userDir(user, Tool.SOURCE.resolve("examples/booklet.job"), Tool.DATA.resolve("printer.ini"));
    }

    @Test
    void pageShowsEachJobsSheetsAsTheyCome() throws IOException, InterruptedException {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini");
                Browser browser = Browser.open(printer.address, user.resolve("profile"))) {
            browser.waitFor("document.getElementById('state').textContent === '0 jobs taken; 0 kept; 0 empty connections'"
                    + " && document.getElementById('title').textContent === 'Waiting for a job'", WAIT);
            assertEquals("No job yet: send one to the printer port.", browser.evaluate("document.getElementById('jobs').textContent"));
            // Gone if the page were loaded again.
            browser.evaluate("window.openedOnce = 'yes'");

            Tool.run(user, "run", "--quiet", "booklet.job", "--config", "printer.ini",
                    "--tcp", "127.0.0.1:" + printer.printerPort).expect(0);
            // The links come when the job has ended, a moment after its last sheet.
            browser.waitFor(sheetsShown(1) + " === 2 && document.querySelectorAll('#links a').length === 3", WAIT);
            assertEquals("1", browser.evaluate("document.querySelectorAll('#jobs tr.job').length"));
            assertTrue(browser.evaluate("document.getElementById('title').textContent").startsWith("Job 1 from 127.0.0.1:"));
            assertEquals("/jobs/1/job.pdf /jobs/1/raw.bin /jobs/1/hex.txt",
                    browser.evaluate("[...document.querySelectorAll('#links a')].map(a => new URL(a.href).pathname).join(' ')"));
            // A sheet of the form is taller than wide; sheet 1 before sheet 2.
            assertEquals("true", browser.evaluate("(() => { const s = [...document.querySelectorAll('img.sheet')];"
                    + " return s[0].naturalHeight > s[0].naturalWidth && new URL(s[0].src).pathname.endsWith('/sheet-1.png')"
                    + " && new URL(s[1].src).pathname.endsWith('/sheet-2.png'); })()"));
            Files.write(Path.of("serve-page-1.png"), browser.screenshot());
            // The token came in the address; the page keeps it, and the address bar no longer shows it.
            assertEquals(printer.page + "/", browser.evaluate("location.href"));
            assertEquals("", browser.evaluate("document.cookie"));
            assertEquals("200 401", browser.evaluate("Promise.all([fetch(document.querySelector('#links a').href),"
                    + " fetch('/jobs/1/raw.bin')]).then(a => a.map(r => r.status).join(' '))"));

            Tool.run(user, "print", "--quiet", "--config", "printer.ini", "--tcp", "127.0.0.1:" + printer.printerPort,
                    "ABSROW 3 ABSCOL 10 DUWIDTH | 第二个作业").expect(0);
            browser.waitFor(sheetsShown(2) + " === 1", WAIT);
            assertEquals("2", browser.evaluate("document.querySelectorAll('#jobs tr.job').length"));
            assertTrue(browser.evaluate("document.getElementById('title').textContent").startsWith("Job 2 from"));
            assertEquals("yes", browser.evaluate("window.openedOnce"), "the page was not reloaded");
            Files.write(Path.of("serve-page-2.png"), browser.screenshot());

            // A sender that goes quiet without closing: its row says it stalled.
            try (java.net.Socket quiet = new java.net.Socket("127.0.0.1", printer.printerPort)) {
                quiet.getOutputStream().write("half a job".getBytes(java.nio.charset.StandardCharsets.US_ASCII));
                browser.waitFor("[...document.querySelectorAll('#jobs tr.job')].some(r => r.dataset.id === '3'"
                        + " && r.lastChild.textContent.startsWith('stalled: nothing sent for ') && r.lastChild.className === 'warn')", WAIT);
                Files.write(Path.of("serve-page-3.png"), browser.screenshot());
            }

            // Reloaded, the page is shown again from the token its tab keeps.
            browser.evaluate("window.beforeReload = 'yes'; location.reload()");
            browser.waitFor("window.beforeReload === undefined && document.querySelectorAll('#jobs tr.job').length >= 3"
                    + " && location.href === '" + printer.page + "/'", WAIT);

            // A link of job 2 followed: the file opens, with the token its address carries.
            browser.evaluate("document.querySelector('#jobs tr.job[data-id=\"2\"]').click()");
            browser.evaluate("document.querySelector('#links a[href*=\"/hex.txt?\"]').click()");
            browser.waitFor("location.pathname === '/jobs/2/hex.txt' && document.contentType === 'text/plain'"
                    + " && document.body.innerText.length > 0", WAIT);
            assertFalse(browser.evaluate("document.body.innerText").contains("access token"));
        }
    }


    /**
     * Once the page was opened at its address with the token, the browser's requests to
     * another port of the same host (a script's, with credentials, and a navigation) carry
     * no part of the token: browsers keep cookies by host, not port. (This chromium binds
     * cookies to their port: it sent none to the other port even of a token's cookie set
     * for the purpose, so that the page sets none is checked in ServeAccessTest.)
     */
    @Test
    void theTokenGoesToNoOtherPort() throws Exception {
        List<String> seen = java.util.Collections.synchronizedList(new java.util.ArrayList<>());
        com.sun.net.httpserver.HttpServer other = com.sun.net.httpserver.HttpServer.create(
                new java.net.InetSocketAddress("127.0.0.1", 0), 0);
        other.createContext("/", exchange -> {
            StringBuilder request = new StringBuilder(exchange.getRequestMethod() + " " + exchange.getRequestURI() + "\n");
            exchange.getRequestHeaders().forEach((name, values) -> request.append(name).append(": ").append(values).append('\n'));
            seen.add(request.toString());
            byte[] body = "<!doctype html><title>another service</title>".getBytes(java.nio.charset.StandardCharsets.US_ASCII);
            exchange.getResponseHeaders().set("Content-Type", "text/html");
            exchange.sendResponseHeaders(200, body.length);
            try (var out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        other.start();
        String elsewhere = "http://127.0.0.1:" + other.getAddress().getPort();
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini");
                Browser browser = Browser.open(printer.address, user.resolve("profile-other-port"))) {
            browser.waitFor("document.getElementById('state').textContent.startsWith('0 jobs taken')", WAIT);
            assertEquals("0", browser.evaluate("fetch('" + elsewhere + "/fetched', {credentials: 'include', mode: 'no-cors'})"
                    + ".then(() => '0')"));
            browser.evaluate("location.href = '" + elsewhere + "/navigated'");
            browser.waitFor("document.title === 'another service'", WAIT);
            // Besides these two, the browser may ask the other service for its icon.
            assertTrue(seen.stream().anyMatch(request -> request.startsWith("GET /fetched")), seen.toString());
            assertTrue(seen.stream().anyMatch(request -> request.startsWith("GET /navigated")), seen.toString());
            for (String request : seen) {
                // Any 8 characters of the token in a row would be a part of it.
                for (int at = 0; at + 8 <= printer.token.length(); at++) {
                    assertFalse(request.contains(printer.token.substring(at, at + 8)), "part of the token sent to another port:\n" + request);
                }
            }
        } finally {
            other.stop(0);
        }
    }

    /** The status of GET path sent from the loopback address from, with the token. */
    private static int getFrom(VirtualPrinter printer, String from, String path) throws IOException {
        java.net.URI page = java.net.URI.create(printer.page);
        try (java.net.Socket socket = new java.net.Socket()) {
            socket.bind(new java.net.InetSocketAddress(from, 0));
            socket.connect(new java.net.InetSocketAddress(page.getHost(), page.getPort()), 10_000);
            socket.setSoTimeout(180_000);
            socket.getOutputStream().write(("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + page.getPort()
                    + "\r\nAuthorization: Bearer " + printer.token + "\r\nConnection: close\r\n\r\n")
                    .getBytes(java.nio.charset.StandardCharsets.US_ASCII));
            byte[] answer = socket.getInputStream().readAllBytes();
            String head = new String(answer, 0, Math.min(answer.length, 12), java.nio.charset.StandardCharsets.US_ASCII);
            return head.startsWith("HTTP/1.1 ") ? Integer.parseInt(head.substring(9, 12)) : -1;
        }
    }

    /**
     * A job of 200,000 random bytes viewed in the browser, each of its pictures scrolled to
     * and loaded; then clients on four addresses ask for both pictures of sixteen jobs at
     * once: the printer's peak resident size, as /proc tells it, stays under 600 MB. (Each
     * picture in drawing holds an image of some 16 MB, whatever it shows; the sheets are
     * short, since under -Xcheck:jni each glyph drawn copies the image.)
     */
    @Test
    void garbageAndCrowdedPicturesKeepThePrinterSmall() throws Exception {
        // Read by the standard command set, as a printer set up without a section reads.
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--keep", "40")) {
            byte[] garbage = new byte[200_000];
            new java.util.Random(7310).nextBytes(garbage);
            printer.send(garbage);
            int crowd = 16;
            for (int i = 0; i < crowd; i++) {
                printer.send(("job " + i + ", sheet one\r\n\fjob " + i + ", sheet two\r\n").getBytes(java.nio.charset.StandardCharsets.US_ASCII));
            }
            List<Map<String, String>> jobs = printer.awaitEnded(1 + crowd);
            String pictures = jobs.get(0).get("pictures");
            long start = System.nanoTime();
            try (Browser browser = Browser.open(printer.address, user.resolve("profile-garbage"))) {
                browser.waitFor("document.querySelector('#jobs tr.job[data-id=\"1\"]')", WAIT);
                browser.evaluate("document.querySelector('#jobs tr.job[data-id=\"1\"]').click()");
                // Lazy pictures load as they are scrolled to: each not yet loaded is, in turn.
                browser.waitFor("(() => { const s = [...document.querySelectorAll('img.sheet')];"
                        + " const next = s.find(i => !i.complete); if (next) next.scrollIntoView();"
                        + " return s.length === " + pictures + " && s.every(i => i.complete && i.naturalWidth > 0); })()",
                        WAIT);
            }
            double garbageSeconds = (System.nanoTime() - start) / 1e9;
            long afterGarbage = printer.peakResidentMiB();

            java.util.concurrent.ExecutorService clients = java.util.concurrent.Executors.newFixedThreadPool(2 * crowd);
            List<java.util.concurrent.Future<String>> answers = new java.util.ArrayList<>();
            List<String> got = new java.util.ArrayList<>();
            start = System.nanoTime();
            try {
                for (int job = 2; job <= 1 + crowd; job++) {
                    for (int sheet = 1; sheet <= 2; sheet++) {
                        String path = "/jobs/" + job + "/sheet-" + sheet + ".png";
                        String from = "127.0.0." + (1 + answers.size() % 4);
                        answers.add(clients.submit(() -> getFrom(printer, from, path) + " " + path));
                    }
                }
                for (java.util.concurrent.Future<String> answer : answers) got.add(answer.get(200, java.util.concurrent.TimeUnit.SECONDS));
            } finally {
                clients.shutdownNow();
            }
            long peak = printer.peakResidentMiB();
            System.out.printf("the garbage job's %s pictures shown in %.1f s, peak resident %d MiB; %d pictures of"
                    + " %d jobs asked at once, drawn in %.1f s: peak resident %d MiB%n", pictures, garbageSeconds,
                    afterGarbage, answers.size(), crowd, (System.nanoTime() - start) / 1e9, peak);
            assertTrue(Integer.parseInt(pictures) > 0, "no picture of the garbage job to draw");
            assertTrue(peak < 600, "peak resident " + peak + " MiB");
            for (String answer : got) assertTrue(answer.startsWith("200 "), answer);
        }
    }
}
