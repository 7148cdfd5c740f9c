package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import com.vemo.qz.qzm.ui.device.jvmtest.Driver;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * A raw TCP line whose printer's state comes from its SNMP agent (Debian's snmpd, its
 * printer's state set by the test), through the driver as an application drives it: INP
 * waits while the agent reports no paper and the entry is printed once, an open is
 * refused while it reports the printer off-line, and a printer without an agent prints
 * as before.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class SnmpLineTest {
    private static final Driver driver = new Driver();

    @TempDir Path folder;
    private Zt7310LinePort port;

    @BeforeAll
    static void configure() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    @AfterEach
    void letGo() {
        driver.native_.release();
        if (port != null) port.close();
    }

    private static int count(byte[] paper, String text) {
        String all = new String(paper, StandardCharsets.ISO_8859_1);
        int found = 0;
        for (int at = all.indexOf(text); at >= 0; at = all.indexOf(text, at + 1)) found++;
        return found;
    }

    @Test
    void inpWaitsWhileTheAgentReportsNoPaperAndPrintsOnce() throws Exception {
        ExecutorService desk = Executors.newSingleThreadExecutor();
        try (Snmpd snmpd = Snmpd.start(folder); RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            port = Zt7310LinePort.tcp("127.0.0.1", printer.port()).snmpStatus(Snmpd.COMMUNITY, snmpd.port);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));

            snmpd.state("2 3 40 00");
            assertEquals(-1, port.getPTermsStatus((byte) 0, 100));
            assertTrue(port.lastStatus().endsWith(": not ready: no paper"), port.lastStatus());
            assertTrue(port.lastStatus().startsWith("SNMP agent 127.0.0.1:" + snmpd.port + ": "), port.lastStatus());
            // Paper is not the online question's business.
            assertEquals(0, port.getPTermsStatus((byte) 0, 101), port.lastStatus());

            assertEquals(0, driver.native_.deviceOpen(), port::lastFailure);
            Future<Integer> printing = desk.submit(() -> driver.run("INP BOLDFONT", "ENTRY-7731"));
            Thread.sleep(1500);
            assertFalse(printing.isDone(), "INP went on while the agent reported no paper");
            assertEquals(0, count(printer.jobs().isEmpty() ? new byte[0] : printer.jobs().get(0), "ENTRY-7731"));

            snmpd.state("2 3 00 00");
            assertEquals(0, printing.get(20, TimeUnit.SECONDS));
            assertTrue(port.lastStatus().endsWith("no errors: ready"), port.lastStatus());
            assertEquals(0, driver.native_.deviceClose(), port::lastFailure);
            assertEquals(1, printer.jobs().size());
            assertEquals(1, count(printer.jobs().get(0), "ENTRY-7731"));
        } finally {
            desk.shutdownNow();
        }
    }

    @Test
    void anOpenIsRefusedWhileTheAgentSaysOffLine() throws Exception {
        try (Snmpd snmpd = Snmpd.start(folder); RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            port = Zt7310LinePort.of("tcp:127.0.0.1:" + printer.port() + "?snmp,community=" + Snmpd.COMMUNITY
                    + ",snmp-port=" + snmpd.port);
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            snmpd.state("5 1 02 00");
            assertTrue(driver.native_.deviceOpen() < 0);
            assertTrue(port.lastFailure().contains("not ready: device down, off-line"), port.lastFailure());
            assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, port.lastOutcome().result());
            assertEquals(-1, driver.native_.deviceClose());
            assertTrue(printer.jobs().isEmpty());

            snmpd.state("2 3 00 00");
            assertEquals(0, driver.native_.deviceOpen(), port::lastFailure);
            assertEquals(0, driver.run("INP", "AGAIN"));
            assertEquals(0, driver.native_.deviceClose(), port::lastFailure);
            assertEquals(1, printer.jobs().size());
        }
    }

    @Test
    void aPrinterWithoutAnAgentPrintsAsBefore() throws Exception {
        try (RawPrinter printer = new RawPrinter(Long.MAX_VALUE)) {
            port = Zt7310LinePort.of("tcp:127.0.0.1:" + printer.port() + "?snmp,snmp-port=" + Snmpd.freeUdpPort());
            assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
            assertEquals(0, port.getPTermsStatus((byte) 0, 100));
            assertTrue(port.lastStatus().contains("cannot tell (the agent cannot be reached: "), port.lastStatus());
            assertTrue(port.lastStatus().endsWith("answered ready"), port.lastStatus());
            assertEquals(0, driver.native_.deviceOpen(), port::lastFailure);
            assertEquals(0, driver.run("INP", "PLAIN"));
            assertEquals(0, driver.native_.deviceClose(), port::lastFailure);
            assertEquals(1, count(printer.jobs().get(0), "PLAIN"));
        }
    }

    @Test
    void onlyATcpLineAsksAnAgent() {
        try (Zt7310LinePort device = Zt7310LinePort.printer("/dev/null")) {
            IllegalStateException refused = assertThrows(IllegalStateException.class,
                    () -> device.snmpStatus("public", 161));
            assertTrue(refused.getMessage().contains("only a raw TCP port's printer"), refused.getMessage());
        }
        try (Zt7310LinePort tcp = Zt7310LinePort.tcp("127.0.0.1", 9100)) {
            assertThrows(IllegalArgumentException.class, () -> tcp.snmpStatus("", 161));
            assertThrows(IllegalArgumentException.class, () -> tcp.snmpStatus("public", 0));
        }
    }
}
