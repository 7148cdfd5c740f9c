package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310Journal;
import java.io.BufferedReader;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * The job journal as a crash leaves it: a desk application in a JVM of its own prints one
 * job to a printer on loopback, then a second that the printer never confirms, and is
 * killed (SIGKILL) while it waits. Its journal shows the first job delivered, with the
 * digest of its bytes, and the second as unknown.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class JournalTest {
    private static final Path SOURCE = Path.of(System.getenv("ZT7310_SOURCE_DIR"));

    @TempDir Path folder;

    @Test
    void aJobCutOffByAKilledJvmReadsAsUnknown() throws Exception {
        Path journal = folder.resolve("journal.jsonl");
        List<Socket> held = new ArrayList<>();
        try (ServerSocket printer = new ServerSocket(0, 4, InetAddress.getLoopbackAddress())) {
            Thread taker = new Thread(() -> {
                try {
                    // The first job is taken whole and confirmed by the close; the second is
                    // read and held.
                    try (Socket first = printer.accept(); InputStream in = first.getInputStream()) {
                        in.readAllBytes();
                    }
                    Socket second = printer.accept();
                    synchronized (held) {
                        held.add(second);
                    }
                    second.getInputStream().readNBytes(8);
                } catch (Exception e) {
                    // the test's assertions tell
                }
            }, "printer");
            taker.setDaemon(true);
            taker.start();

            ProcessBuilder builder = new ProcessBuilder(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                    "-Xcheck:jni", "-Djava.library.path=" + System.getProperty("java.library.path"),
                    "-cp", System.getenv("ZT7310_DRIVER_JAR"), SOURCE.resolve("tests/line/jvm/data/JournalingDesk.java").toString(),
                    journal.toString(), Integer.toString(printer.getLocalPort())).redirectErrorStream(true);
            Process desk = builder.start();
            try {
                BufferedReader out = new BufferedReader(new InputStreamReader(desk.getInputStream(), StandardCharsets.UTF_8));
                List<String> said = new ArrayList<>();
                for (String line; (line = out.readLine()) != null && !line.equals("sent ENTRY-2;");) said.add(line);
                assertEquals(List.of("sent ENTRY-1;", "closed 0"), said);
            } finally {
                desk.destroyForcibly();
                assertTrue(desk.waitFor(30, TimeUnit.SECONDS));
            }
            assertEquals(137, desk.exitValue(), "killed by SIGKILL");
        } finally {
            synchronized (held) {
                for (Socket socket : held) socket.close();
            }
        }

        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(2, jobs.size(), Files.readString(journal));
        Zt7310Journal.Entry first = jobs.get(0);
        assertEquals(1, first.job());
        assertEquals(Zt7310JobOutcome.Result.DELIVERED, first.result());
        assertEquals(8, first.sent());
        assertEquals(8, first.taken());
        assertEquals(HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256")
                .digest("ENTRY-1;".getBytes(StandardCharsets.US_ASCII))), first.sha256());
        assertTrue(first.line().startsWith("printer port 127.0.0.1:"), first.line());

        Zt7310Journal.Entry second = jobs.get(1);
        assertEquals(2, second.job());
        assertNull(second.ended());
        assertEquals(Zt7310JobOutcome.Result.UNKNOWN, second.result());
        assertTrue(second.reason().contains("no end"), second.reason());
        // The desk's reference, and the bytes that went, for the teller to compare.
        assertEquals("passbook 6222-01 \u00b7 line 2", second.reference());
        assertEquals("passbook 6222-01 \u00b7 line 1", first.reference());
        assertEquals("ENTRY-2;", new String(Zt7310Journal.jobBytes(journal, 2), StandardCharsets.US_ASCII));
        assertEquals("ENTRY-1;", new String(Zt7310Journal.jobBytes(journal, 1), StandardCharsets.US_ASCII));
        Zt7310Journal.Verification chain = Zt7310Journal.verify(journal);
        assertEquals(Zt7310Journal.Verification.Status.INTACT, chain.status(), chain::toString);
    }

    /** A record cut short by a crash while it was written is passed over. */
    @Test
    void aCutStartRecordIsReportedAsNeverBegun() throws Exception {
        Path journal = folder.resolve("cut.jsonl");
        Files.writeString(journal, "{\"job\":4,\"event\":\"start\",\"time\":\"t\",\"line\":\"printer port x:1\"}\n"
                + "{\"job\":4,\"event\":\"end\",\"time\":\"u\",\"outcome\":\"not printed\",\"reason\":\"a \\\"b\\\"\\n\","
                + "\"sent\":3,\"taken\":0,\"sha256\":null,\"spoolerJob\":0}\n"
                + "{\"job\":5,\"event\":\"start\",\"time\":\"v\",\"li");
        List<Zt7310Journal.Entry> jobs = Zt7310Journal.read(journal);
        assertEquals(2, jobs.size());
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, jobs.get(0).result());
        assertEquals("a \"b\"\n", jobs.get(0).reason());
        assertEquals(3, jobs.get(0).sent());
        // The cut start is reported: the job never began, its first byte waiting for it.
        assertEquals(5, jobs.get(1).job());
        assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, jobs.get(1).result());
        assertTrue(jobs.get(1).reason().contains("start record of this job was cut short"), jobs.get(1).reason());
    }
}
