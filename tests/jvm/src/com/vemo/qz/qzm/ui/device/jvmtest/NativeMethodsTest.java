package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.io.IOException;
import java.util.Arrays;
import java.util.Collections;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The native methods' results and the calls they make on the port object. */
class NativeMethodsTest {
    private final Driver driver = new Driver();

    @ParameterizedTest(name = "code {0}: result {1}, port {2}")
    @CsvSource({
        "0, 0, 1", "5, 0, 1", "19, 0, 1", "35, 0, 3", "109, 0, 10",
        "110, -2, 11", "127, -2, 12", "-5, -3, 1", "-10, -2, -1", "-128, -2, -12",
    })
    void portCodeSelectsThePortNumber(byte code, int result, int portNumber) {
        RecordingPort port = new RecordingPort();
        assertEquals(result, driver.native_.initialize(port, code, 0));
        // The binding stands whatever the result: the next call uses the recorded number.
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(Collections.singletonList("open " + portNumber), port.calls);
    }

    @ParameterizedTest(name = "open answers {0}: deviceOpen {1}")
    @CsvSource({"2, 0", "0, 0", "-1, -1", "-128, -128"})
    void deviceOpenPassesOnlyNegativeAnswers(byte answer, int result) {
        RecordingPort port = driver.bind();
        port.openAnswer = answer;
        assertEquals(result, driver.native_.deviceOpen());
    }

    @ParameterizedTest(name = "close answers {0}")
    @CsvSource({"0", "7", "-3"})
    void deviceClosePassesTheAnswerOn(int answer) {
        RecordingPort port = driver.bind();
        port.closeAnswer = answer;
        assertEquals(answer, driver.native_.deviceClose());
        assertEquals(Collections.singletonList("close 1"), port.calls);
    }

    @Test
    void versionAndInformationTouchNothing() {
        RecordingPort port = driver.bind();
        byte[] buffer = {1, 2, 3};
        assertEquals(0, driver.native_.getVersion(buffer));
        assertEquals(0, driver.native_.getInformation(buffer));
        assertEquals(0, driver.native_.getVersion(null));
        assertTrue(port.calls.isEmpty());
        assertEquals("01 02 03", Bytes.hex(buffer));
    }

    @Test
    void emptyCommandSendsTheTextInOneWrite() {
        RecordingPort port = driver.bind();
        assertEquals(0, driver.native_.execute(new byte[0], new byte[] {0x41, 0x42}, 0, new byte[0], new int[] {7}));
        assertEquals(Collections.singletonList("write 1 41 42"), port.calls);
    }

    @Test
    void aZeroByteEndsTheText() {
        RecordingPort port = driver.bind();
        assertEquals(0, driver.run("", new byte[] {0x41, 0x00, 0x42}));
        assertEquals(Collections.singletonList("41"), port.writtenHex());
    }

    @Test
    void aZeroByteEndsTheCommand() throws IOException {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
        RecordingPort alone = driver.bind();
        assertEquals(0, driver.run("BOLDFONT", ""));
        assertEquals(Collections.singletonList("1B 45"), alone.writtenHex());
        // NORMFONT after the 00 byte would add a write of 1B 46.
        RecordingPort cut = driver.bind();
        assertEquals(0, driver.run("BOLDFONT\0NORMFONT", ""));
        assertEquals(alone.calls, cut.calls);
    }

    @Test
    void releaseMakesNoCallAndLeavesTheDriverUnbound() {
        RecordingPort port = driver.bind();
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.native_.release());
        assertEquals(Collections.singletonList("open 1"), port.calls);
        // Unbound: nothing reaches the old port, and waits end instead of hanging.
        assertEquals(Zt7310.NO_PORT, driver.native_.deviceOpen());
        assertEquals(Zt7310.NO_PORT, driver.native_.deviceClose());
        assertEquals(Zt7310.NO_PORT, driver.run("", "AB"));
        assertEquals(Zt7310.NO_PORT, driver.run("BOLDFONT", "AB"));
        assertEquals(Zt7310.NO_PORT, driver.run("INP", ""));
        assertEquals(Zt7310.NO_PORT, driver.run("INIT", ""));
        assertEquals(0, driver.native_.release());
        assertEquals(Collections.singletonList("open 1"), port.calls);
    }

    @Test
    void aSecondInitializeRebindsToTheNewPort() {
        RecordingPort first = driver.bind();
        RecordingPort second = driver.bind();
        assertEquals(0, driver.run("", "X"));
        assertTrue(first.calls.isEmpty());
        assertEquals(Collections.singletonList("write 1 58"), second.calls);
    }

    @Test
    void nullCommandOrTextIsRejected() {
        RecordingPort port = driver.bind();
        assertEquals(-3, driver.native_.execute(null, Bytes.ascii("A"), 0, null, null));
        assertEquals(-3, driver.native_.execute(Bytes.ascii("CR"), null, 0, null, null));
        assertEquals(-3, driver.native_.readCfg(null));
        assertTrue(port.calls.isEmpty());
    }

    /** Declares only some of the port methods. */
    static final class IncompletePort {
        public byte open(byte port) {
            return 0;
        }
    }

    @Test
    void aPortWithoutTheMethodsIsNotBound() {
        RecordingPort old = driver.bind();
        NoSuchMethodError error = assertThrows(NoSuchMethodError.class,
                () -> driver.native_.initialize(new IncompletePort(), (byte) 20, 0));
        assertTrue(error.getMessage().contains("getVersion"), error.getMessage());
        assertEquals(Zt7310.NO_PORT, driver.native_.deviceOpen());
        assertEquals(0, driver.native_.initialize(null, (byte) 20, 0));
        assertEquals(Zt7310.NO_PORT, driver.native_.deviceOpen());
        assertEquals(Zt7310.NO_PORT, driver.native_.deviceClose());
        assertEquals(Zt7310.NO_PORT, driver.run("BOLDFONT", "AB"));
        assertTrue(old.calls.isEmpty());
    }

    @Test
    void anyClassDeclaringTheMethodsWillDo() {
        final StringBuilder written = new StringBuilder();
        Object port = new Object() {
            public int getVersion(byte[] b) { return 0; }
            public int getInformation(byte[] b) { return 0; }
            public byte open(byte p) { return 0; }
            public int close(byte p) { return 0; }
            public int clear(byte p) { return 0; }
            public int read(byte p, byte[] b, int o, int l) { return 0; }
            public int write(byte p, byte[] b, int l) { written.append(Arrays.toString(b)); return l; }
            public int getPTermsStatus(byte p, int q) { return 0; }
        };
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        assertEquals(0, driver.run("", "A"));
        assertEquals("[65]", written.toString());
    }
}
