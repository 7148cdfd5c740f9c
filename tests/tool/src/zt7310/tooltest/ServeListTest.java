package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.OutputStream;
import java.net.InetAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * ./zt7310 serve's list as the page polls it: whole once, then only the rows changed since
 * the count of changes it last had, with the numbers of the jobs kept when one was let go
 * of; and a job whose sender has gone quiet without closing marked stalled.
 */
class ServeListTest {
    private static final Pattern CHANGES = Pattern.compile("\"changes\":\"([^\"]+)\"");
    private static final Pattern ID = Pattern.compile("\\{\"id\":(\\d+),");

    @TempDir static Path user;

    @BeforeAll
    static void files() throws java.io.IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
    }

    private static String list(VirtualPrinter printer, String query) throws Exception {
        return new String(printer.bytes("/jobs" + query), StandardCharsets.UTF_8);
    }

    private static String changes(String list) {
        Matcher changes = CHANGES.matcher(list);
        if (!changes.find()) fail("no count of changes in " + list);
        return changes.group(1);
    }

    /** The numbers of the rows sent. */
    private static List<Integer> rows(String list) {
        List<Integer> ids = new ArrayList<>();
        Matcher id = ID.matcher(list.substring(list.indexOf("\"jobs\":[")));
        while (id.find()) ids.add(Integer.parseInt(id.group(1)));
        return ids;
    }

    @Test
    void onlyTheRowsChangedAreSent() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--keep", "2")) {
            printer.send("one\r\n".getBytes(StandardCharsets.US_ASCII));
            printer.send("two\r\n".getBytes(StandardCharsets.US_ASCII));
            printer.awaitEnded(2);
            String whole = list(printer, "");
            assertTrue(whole.contains("\"whole\":true"), whole);
            assertEquals(List.of(1, 2), rows(whole));
            String since = changes(whole);

            String none = list(printer, "?since=" + since);
            assertTrue(none.contains("\"whole\":false") && !none.contains("\"kept\""), none);
            assertEquals(List.of(), rows(none), none);
            assertEquals(since, changes(none), "nothing changed");
            assertTrue(none.contains("\"taken\":2,"), "the figures come with every answer: " + none);

            printer.send("three\r\n".getBytes(StandardCharsets.US_ASCII));
            String after = null;
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(120);
            while (after == null || !after.matches("(?s).*\"id\":3,.*\"ended\":true.*")) {
                if (System.nanoTime() > deadline) fail("job 3 did not end: " + after);
                Thread.sleep(100);
                after = list(printer, "?since=" + since);
            }
            // Job 3 alone changed; job 1 was let go of, which the numbers of those kept say.
            assertEquals(List.of(3), rows(after), after);
            assertTrue(after.contains("\"whole\":false,\"kept\":[2,3],"), after);
            assertEquals(List.of(), rows(list(printer, "?since=" + changes(after))));

            // A count of another run (serve started again) or none that can be read: the whole list.
            for (String other : new String[] {"0-" + since.substring(since.indexOf('-') + 1), "garbage", "", since.replaceAll("-.*", "-999999999")}) {
                String again = list(printer, "?since=" + other);
                assertTrue(again.contains("\"whole\":true"), other + ": " + again);
                assertEquals(List.of(2, 3), rows(again), other);
            }
        }
    }

    /** The job from 127.0.0.1 that is coming in, once listed. */
    private static Map<String, String> comingIn(VirtualPrinter printer) throws Exception {
        for (Map<String, String> job : printer.jobs()) {
            if (job.get("state").equals("coming in")) return job;
        }
        return null;
    }

    /**
     * A sender that sends part of a job and goes quiet, without closing, is marked stalled in
     * the list (and counted for monitoring) once silent for 5 s; its next bytes clear it.
     */
    @Test
    void aQuietSenderIsMarkedStalled() throws Exception {
        try (VirtualPrinter printer = VirtualPrinter.start(user, "--config", "printer.ini", "--idle", "300");
                Socket sender = new Socket(InetAddress.getLoopbackAddress(), printer.printerPort)) {
            OutputStream out = sender.getOutputStream();
            out.write("first half ".getBytes(StandardCharsets.US_ASCII));
            out.flush();
            Map<String, String> job = null;
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
            while (job == null || !job.get("stalled").equals("true")) {
                if (System.nanoTime() > deadline) fail("never marked stalled: " + job);
                Thread.sleep(200);
                job = comingIn(printer);
                // Stalled exactly when silent for 5 s or more.
                if (job != null) assertEquals(Integer.parseInt(job.get("silent")) >= 5, job.get("stalled").equals("true"), job.toString());
            }
            assertEquals("11", job.get("bytes"));
            assertEquals("false", job.get("ended"));
            assertTrue(new String(printer.bytes("/metrics"), StandardCharsets.UTF_8).contains("\nzt7310_serve_jobs_stalled 1\n"));

            out.write("second half\r\n".getBytes(StandardCharsets.US_ASCII));
            out.flush();
            deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(60);
            while (!job.get("bytes").equals("24")) {
                if (System.nanoTime() > deadline) fail("the second half was not taken: " + job);
                Thread.sleep(100);
                job = comingIn(printer);
            }
            assertEquals("false", job.get("stalled"), job.toString());
            sender.shutdownOutput();
            Map<String, String> ended = printer.awaitEnded(1).get(0);
            assertEquals("false", ended.get("stalled"));
            assertEquals("the client closed the connection", ended.get("end"));
        }
    }
}
