package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Print requests through the real library, with sequences loaded from a configuration file. */
class RequestsTest {
    private static final Driver driver = new Driver();
    private RecordingPort port;

    @BeforeAll
    static void loadSequences() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    @BeforeEach
    void bindFreshPort() {
        port = driver.bind();
        driver.run("CPI 0", "");  // the digits of CPI stay in their slot between requests
        port.writes.clear();
        port.calls.clear();
    }

    private static List<String> hexList(String joined) {
        if (joined.isEmpty()) return Collections.emptyList();
        return Arrays.asList(joined.split(", "));
    }

    @ParameterizedTest(name = "«{0}» + «{1}» -> {2}: {3}")
    @CsvSource(delimiter = '|', value = {
        "BOLDFONT  NORMFONT |     |  0 | 1B 45, 1B 46",
        "bold Cr            | A   |  0 | 41",
        "DUHEIGHT DUWIDTH NODUWIDTH NODUHEIGHT NOBOLDFONT | | 0 | 1B 77 31, 1B 57 31, 1B 57 30, 1B 77 30, 1B 46",
        "CPI 12 BOLDFONT    |     |  0 | 1B 20 30 31 32, 1B 45",
        "CPI 127            |     |  0 | 1B 20 30 31 32 37",
        "CPI 007            |     |  0 | 1B 20 30 37",
        "CPI 4294967297     |     |  0 | 1B 20 30 31",
        "CPI 4294967295     | A   | -3 | ''",
        "CPI 128            | A   | -3 | ''",
        "CPI -1             | A   | -3 | ''",
        "BOLDFONT CPI       | A   | -2 | 1B 45",
        "LPI 36             |     |  0 | 1B 33 24",
        "LPI 0              |     |  0 | ''",
        "LPI 4294967296     |     |  0 | ''",
        "LPI 256            |     | -3 | ''",
        "COMPRESS           |     |  0 | 1B 21 00 00",
        "BOLDFONT TOPMARGIN 69 NORMFONT | A | -3 | 1B 45",
        "''                 | A$1 |  0 | 41 A3 A4 31",
    })
    void requestsSendTheConfiguredSequences(String command, String text, int result, String writes) {
        assertEquals(result, driver.run(command, text == null ? "" : text));
        assertEquals(hexList(writes), port.writtenHex());
    }

    @Test
    void aCommandEndingInCrLfKeepsThoseBytesInItsLastToken() {
        assertEquals(0, driver.run("BOLDFONT\r\n", ""));
        assertEquals(-3, driver.run("CPI 12\r\n", ""));
        assertTrue(port.writes.isEmpty());
    }

    @Test
    void aRequestOf300WritesLeavesNoLocalReferenceBehind() {
        // CR, then 299 single line feeds: each its own write.
        for (int round = 0; round < 3; round++) {
            assertEquals(0, driver.run("RLTROW 299", ""));
        }
        assertEquals(900, port.writes.size());
    }

    @ParameterizedTest(name = "{0} throws")
    @CsvSource({
        "write, BOLDFONT NORMFONT DUHEIGHT, 'write 1 1B 45'",
        "getPTermsStatus, BOLDFONT INP NORMFONT, 'write 1 1B 45, status 1 100'",
        "close, BOLDFONT PAUSE, 'write 1 1B 45, close 1'",
    })
    void aThrowingPortStopsTheRequestAndTheCallerGetsTheException(String method, String command, String calls) {
        port.throwIn = method;
        RuntimeException thrown = assertThrows(RuntimeException.class, () -> driver.run(command, "text"));
        assertSame(RecordingPort.PortFailure.class, thrown.getClass());
        assertEquals(Arrays.asList(calls.split(", ")), port.calls);
        // The driver goes on working for the next request.
        port.throwIn = null;
        port.calls.clear();
        assertEquals(0, driver.run("NORMFONT", ""));
        assertEquals(Collections.singletonList("write 1 1B 46"), port.calls);
    }

    @Test
    void aThrowingOpenReachesTheCaller() {
        port.throwIn = "open";
        assertThrows(RecordingPort.PortFailure.class, driver.native_::deviceOpen);
    }

    @Test
    void initResetsAndWaitsForTheStatus() {
        port.statusAnswers.addAll(Arrays.asList(0, -1, -1, 0));
        long started = System.nanoTime();
        assertEquals(0, driver.run("INIT", "A"));
        long millis = (System.nanoTime() - started) / 1_000_000;
        assertEquals(Arrays.asList("write 1 1B 40", "status 1 101", "status 1 100", "status 1 100",
                "status 1 100", "write 1 41"), port.calls);
        // 300 ms before the reset, then 300 ms before each repeated question.
        assertTrue(millis >= 900 && millis < 5000, "took " + millis + " ms");
    }

    @Test
    void initFailsWhenTheFirstStatusIsNegative() {
        port.statusAnswers.add(-1);
        assertEquals(-1, driver.run("INIT BOLDFONT", "A"));
        assertEquals(Arrays.asList("write 1 1B 40", "status 1 101"), port.calls);
    }

    @Test
    void inpAsksUntilPaperIsThere() {
        port.statusAnswers.addAll(Arrays.asList(-1, -1, 0));
        long started = System.nanoTime();
        assertEquals(0, driver.run("INP", ""));
        long millis = (System.nanoTime() - started) / 1_000_000;
        assertEquals(Arrays.asList("status 1 100", "status 1 100", "status 1 100"), port.calls);
        assertTrue(millis >= 600 && millis < 5000, "took " + millis + " ms");
    }

    @Test
    void resetWaitsAfterItsSequence() {
        long started = System.nanoTime();
        assertEquals(0, driver.run("RESET", ""));
        long millis = (System.nanoTime() - started) / 1_000_000;
        assertEquals(Collections.singletonList("1B 40"), port.writtenHex());
        assertTrue(millis >= 100 && millis < 3000, "took " + millis + " ms");
    }

    @ParameterizedTest(name = "close answers {0}: result {1}")
    @CsvSource({"0, 0", "4, 0", "-6, -6"})
    void pauseClosesThePortInsteadOfPrinting(int closeAnswer, int result) {
        port.closeAnswer = closeAnswer;
        assertEquals(result, driver.run("BOLDFONT PAUSE NORMFONT", "on the console"));
        assertEquals(Arrays.asList("write 1 1B 45", "write 1 1B 46", "close 1"), port.calls);
        // The next request prints again.
        assertEquals(0, driver.run("", "A"));
        assertEquals("write 1 41", port.calls.get(3));
    }

    @Test
    void aLongTextGoesInOneWrite() {
        byte[] text = new byte[100_000];
        Arrays.fill(text, (byte) '$');
        assertEquals(0, driver.run("", text));
        assertEquals(1, port.writes.size());
        assertEquals(200_000, port.writes.get(0).length);
    }

    @Test
    void manyRequestsInARow() {
        List<String> expected = new ArrayList<>();
        for (int i = 0; i < 2000; i++) {
            assertEquals(0, driver.run("BOLDFONT", "x"));
            expected.add("1B 45");
            expected.add("78");
        }
        assertEquals(expected, port.writtenHex());
    }
}
