package zt7310.tooltest;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.WebSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Base64;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A headless chromium showing one page, driven over its DevTools websocket. Replies are matched
 * to calls by id; of the events only those a caller waits for are kept. Every wait is bounded.
 */
final class Browser implements AutoCloseable {
    private static final long SECONDS = 30;
    private static final Pattern LISTENING = Pattern.compile("DevTools listening on ws://[^:/]+:(\\d+)/");
    private static final int STDERR_KEPT = 8000; // the end of chromium's stderr, for failure messages

    private final Process process;
    private final StringBuilder stderr = new StringBuilder();
    private final CompletableFuture<String> listening = new CompletableFuture<>();
    private final HttpClient http = HttpClient.newBuilder()
            .proxy(HttpClient.Builder.NO_PROXY).connectTimeout(Duration.ofSeconds(SECONDS)).build();
    private final AtomicInteger ids = new AtomicInteger();
    private final Map<Integer, CompletableFuture<String>> replies = new ConcurrentHashMap<>();
    private final Map<String, CompletableFuture<String>> events = new ConcurrentHashMap<>();
    private WebSocket socket;

    private Browser(Process process) {
        this.process = process;
        Thread drain = new Thread(this::drainStderr, "chromium stderr");
        drain.setDaemon(true);
        drain.start();
    }

    static Browser open(String url, Path profileDir) throws IOException, InterruptedException {
        Browser browser = new Browser(new ProcessBuilder("/usr/bin/chromium", "--headless=new", "--no-sandbox",
                "--disable-gpu", "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-networking", "--user-data-dir=" + profileDir, "--remote-debugging-port=0",
                "--window-size=1400,1000", "about:blank").redirectOutput(ProcessBuilder.Redirect.DISCARD).start());
        try {
            browser.connect(url);
            return browser;
        } catch (IOException | InterruptedException | RuntimeException | Error e) {
            browser.close();
            throw e;
        }
    }

    private void connect(String url) throws IOException, InterruptedException {
        Matcher address = LISTENING.matcher(await(listening, "DevTools address"));
        address.find();
        HttpRequest list = HttpRequest.newBuilder(URI.create("http://127.0.0.1:" + address.group(1) + "/json/list"))
                .timeout(Duration.ofSeconds(SECONDS)).build();
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(SECONDS);
        String target = null;
        while (target == null) { // the page may be listed a moment after the browser listens
            if (System.nanoTime() > deadline) throw new IOException("chromium lists no page" + printed());
            String json = http.send(list, HttpResponse.BodyHandlers.ofString()).body();
            for (int i = skipSpace(json, skipSpace(json, 0) + 1); i < json.length() && json.charAt(i) == '{'; i = next(json, i)) {
                String each = json.substring(i, skipValue(json, i));
                if ("page".equals(decode(member(each, "type")))) target = decode(member(each, "webSocketDebuggerUrl"));
            }
            if (target == null) Thread.sleep(100);
        }
        socket = await(http.newWebSocketBuilder().connectTimeout(Duration.ofSeconds(SECONDS))
                .buildAsync(URI.create(target), new Listener()), "connection to " + target);
        call("Page.enable", "{}");
        // Armed before navigating; polling readyState instead could see the blank page's 'complete'.
        CompletableFuture<String> loaded = new CompletableFuture<>();
        events.put("Page.loadEventFired", loaded);
        String error = decode(member(call("Page.navigate", "{\"url\":" + quote(url) + "}"), "errorText"));
        if (error != null) throw new IOException("cannot load " + url + ": " + error);
        await(loaded, "load event of " + url);
    }

    /** The value of the expression, a promise's awaited: a string as is, null for null and undefined, else JSON text. */
    String evaluate(String expression) {
        String result = run(expression);
        String thrown = thrown(result);
        if (thrown != null) throw new AssertionError(expression + " threw: " + thrown);
        return value(result);
    }

    /** The first truthy value of the expression, evaluated every 100 ms; throwing counts as not yet. */
    String waitFor(String expression, Duration timeout) {
        long deadline = System.nanoTime() + timeout.toNanos();
        while (true) {
            String result = run(expression);
            String thrown = thrown(result);
            String value = thrown == null ? value(result) : null;
            if (value != null && !value.isEmpty() && !value.equals("false") && !value.equals("0")) return value;
            if (System.nanoTime() > deadline) {
                throw new AssertionError("not truthy within " + timeout + ": " + expression
                        + "; last " + (thrown == null ? "value: " + value : "threw: " + thrown));
            }
            try {
                Thread.sleep(100);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new AssertionError("interrupted waiting for " + expression, e);
            }
        }
    }

    /** The whole page as PNG, also what lies below the window. */
    byte[] screenshot() {
        String shot = call("Page.captureScreenshot", "{\"format\":\"png\",\"captureBeyondViewport\":true}");
        return Base64.getDecoder().decode(decode(member(shot, "data")));
    }

    @Override
    public void close() {
        if (socket != null) socket.abort();
        // Listed now, as once the browser is gone its renderers are no longer its descendants.
        List<ProcessHandle> helpers = process.descendants().toList();
        process.destroy();
        try {
            if (!process.waitFor(5, TimeUnit.SECONDS)) process.destroyForcibly().waitFor(SECONDS, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            process.destroyForcibly();
        }
        helpers.forEach(ProcessHandle::destroyForcibly); // those that outlive it; the exited are left alone
    }

    private String run(String expression) {
        return call("Runtime.evaluate", "{\"expression\":" + quote(expression) + ",\"returnByValue\":true,\"awaitPromise\":true}");
    }

    /** What an evaluation threw, or null. */
    private static String thrown(String result) {
        String details = member(result, "exceptionDetails");
        if (details == null) return null;
        String description = decode(member(member(details, "exception"), "description"));
        return description != null ? description : decode(member(details, "text"));
    }

    private static String value(String result) {
        String object = member(result, "result");
        String unserializable = member(object, "unserializableValue"); // NaN, Infinity, -0, bigints
        if (unserializable != null) return decode(unserializable);
        String json = member(object, "value");
        return json == null || json.equals("null") ? null : json.startsWith("\"") ? decode(json) : json;
    }

    /** Sends a command and returns the "result" object of its reply. */
    private String call(String method, String params) {
        int id = ids.incrementAndGet();
        CompletableFuture<String> reply = new CompletableFuture<>();
        replies.put(id, reply);
        synchronized (this) { // a websocket sends one message at a time
            await(socket.sendText("{\"id\":" + id + ",\"method\":\"" + method + "\",\"params\":" + params + "}", true),
                    "sending of " + method);
        }
        String message = await(reply, "reply to " + method);
        String error = member(message, "error");
        if (error != null) throw new AssertionError(method + " failed: " + error);
        return member(message, "result");
    }

    private <T> T await(CompletableFuture<T> future, String what) {
        try {
            return future.get(SECONDS, TimeUnit.SECONDS);
        } catch (TimeoutException e) {
            throw new AssertionError("no " + what + " within " + SECONDS + " s" + printed());
        } catch (ExecutionException e) {
            throw new AssertionError("failed: " + what + printed(), e.getCause());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError("interrupted waiting for " + what, e);
        }
    }

    private final class Listener implements WebSocket.Listener {
        private final StringBuilder parts = new StringBuilder();

        @Override
        public CompletionStage<?> onText(WebSocket webSocket, CharSequence data, boolean last) {
            parts.append(data);
            if (last) {
                String message = parts.toString();
                parts.setLength(0);
                String id = member(message, "id");
                CompletableFuture<String> waiting = id != null ? replies.remove(Integer.valueOf(id))
                        : events.remove(decode(member(message, "method")));
                if (waiting != null) waiting.complete(message);
            }
            webSocket.request(1);
            return null;
        }

        @Override
        public CompletionStage<?> onClose(WebSocket webSocket, int statusCode, String reason) {
            onError(webSocket, new IOException("DevTools connection closed: " + statusCode + " " + reason));
            return null;
        }

        @Override
        public void onError(WebSocket webSocket, Throwable error) {
            replies.values().forEach(waiting -> waiting.completeExceptionally(error));
            events.values().forEach(waiting -> waiting.completeExceptionally(error));
        }
    }

    private void drainStderr() {
        try (BufferedReader lines = new BufferedReader(new InputStreamReader(process.getErrorStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = lines.readLine()) != null; ) {
                if (LISTENING.matcher(line).find()) listening.complete(line);
                synchronized (stderr) {
                    stderr.append(line).append('\n');
                    if (stderr.length() > STDERR_KEPT) stderr.delete(0, stderr.length() - STDERR_KEPT);
                }
            }
        } catch (IOException e) {
            // closed as chromium ends: nothing more to keep
        }
        listening.completeExceptionally(new IOException("chromium closed its stderr"));
    }

    private String printed() {
        synchronized (stderr) {
            return "; chromium " + (process.isAlive() ? "runs" : "exited " + process.exitValue()) + ", its stderr ends:\n" + stderr;
        }
    }

    /** A JSON string literal; all but printable ASCII escaped, so even lone surrogates pass. */
    private static String quote(String text) {
        StringBuilder json = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') json.append('\\').append(c);
            else if (c < 0x20 || c >= 0x7f) json.append(String.format("\\u%04x", (int) c));
            else json.append(c);
        }
        return json.append('"').toString();
    }

    /** The JSON text of a member of a JSON object; null when it lacks it or is null. Nested objects are skipped whole. */
    private static String member(String object, String name) {
        if (object == null || !object.startsWith("{")) return null;
        for (int i = skipSpace(object, 1); i < object.length() && object.charAt(i) == '"'; i = next(object, i)) {
            int keyEnd = skipValue(object, i);
            int start = skipSpace(object, skipSpace(object, keyEnd) + 1); // past the colon
            if (name.equals(decode(object.substring(i, keyEnd)))) return object.substring(start, skipValue(object, start));
            i = start;
        }
        return null;
    }

    /** Where the JSON value at i ends: past its closing quote or bracket, or where a number or word stops. */
    private static int skipValue(String json, int i) {
        int depth = 0;
        for (boolean inString = false; i < json.length(); i++) {
            char c = json.charAt(i);
            if (inString) {
                if (c == '\\') i++;
                else if (c == '"') {
                    inString = false;
                    if (depth == 0) return i + 1;
                }
            } else if (c == '"') inString = true;
            else if (c == '{' || c == '[') depth++;
            else if (c == '}' || c == ']') {
                if (depth == 0) return i;
                if (--depth == 0) return i + 1;
            } else if (depth == 0 && (c == ',' || c == ':' || Character.isWhitespace(c))) return i;
        }
        return i;
    }

    /** Where the value after the one at i starts, past the comma between them. */
    private static int next(String json, int i) {
        i = skipSpace(json, skipValue(json, i));
        return skipSpace(json, i < json.length() && json.charAt(i) == ',' ? i + 1 : i);
    }

    private static int skipSpace(String json, int i) {
        while (i < json.length() && Character.isWhitespace(json.charAt(i))) i++;
        return i;
    }

    /** The text of a JSON string literal; null for anything else. */
    private static String decode(String literal) {
        if (literal == null || !literal.startsWith("\"")) return null;
        StringBuilder text = new StringBuilder();
        for (int i = 1; i < literal.length() - 1; i++) {
            char c = literal.charAt(i);
            if (c != '\\') {
                text.append(c);
            } else if ((c = literal.charAt(++i)) == 'u') {
                text.append((char) Integer.parseInt(literal.substring(i + 1, i + 5), 16)); // surrogates pair up as they come
                i += 4;
            } else {
                int simple = "bfnrt".indexOf(c);
                text.append(simple >= 0 ? "\b\f\n\r\t".charAt(simple) : c); // else \" \\ \/
            }
        }
        return text.toString();
    }
}
