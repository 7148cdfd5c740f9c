package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.util.Arrays;
import java.util.function.ToIntFunction;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestMethodOrder;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Every native method called before any initialize, in a JVM where none has happened yet:
 * no port is reached (there is none), nothing waits, and initialize afterwards works.
 */
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class BeforeInitializeTest {
    private static final Zt7310 driver = new Zt7310();

    @BeforeAll
    static void writeConfiguration() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
    }

    private static Arguments call(String name, int result, ToIntFunction<Zt7310> call) {
        return Arguments.of(name, result, call);
    }

    private static Arguments request(String command, int result) {
        return call("execute «" + command + "»", result,
                z -> z.execute(Bytes.ascii(command), Bytes.ascii("A$"), 0, new byte[1], new int[1]));
    }

    static Stream<Arguments> calls() {
        return Stream.of(
                call("deviceOpen", Zt7310.NO_PORT, Zt7310::deviceOpen),
                call("deviceClose", Zt7310.NO_PORT, Zt7310::deviceClose),
                call("release", 0, Zt7310::release),
                call("getVersion", 0, z -> z.getVersion(new byte[4])),
                call("getInformation", 0, z -> z.getInformation(new byte[4])),
                call("readCfg", 0, z -> z.readCfg(Bytes.ascii("TEST"))),
                // Without a port no request can be done: each answers the driver's own code and nothing waits.
                request("", Zt7310.NO_PORT),
                request("BOLDFONT CPI 12 LPI 36 COMPRESS RESET NORMFONT", Zt7310.NO_PORT),
                request("ABSROW 3 RLTROW 2 ABSCOL 9 LF FF CR ABSROW 1", Zt7310.NO_PORT),
                request("INIT", Zt7310.NO_PORT),
                request("INP", Zt7310.NO_PORT),
                request("RLTCOL", Zt7310.NO_PORT),
                request("RLTCOL x", Zt7310.NO_PORT),
                request("PAUSE", Zt7310.NO_PORT));
    }

    @Order(1)
    @ParameterizedTest(name = "{0} -> {1}")
    @MethodSource("calls")
    void answersWithoutAPort(String name, int result, ToIntFunction<Zt7310> call) {
        assertEquals(result, call.applyAsInt(driver));
    }

    @Order(2)
    @Test
    void initializeAfterwardsBindsAndTheLoadedSequencesApply() {
        RecordingPort port = new RecordingPort();
        assertEquals(0, driver.initialize(port, (byte) 20, 0));
        assertEquals(0, driver.deviceOpen());
        assertEquals(0, driver.execute(Bytes.ascii("BOLDFONT"), Bytes.ascii("$"), 0, null, null));
        assertEquals(Arrays.asList("open 2", "write 2 1B 45", "write 2 A3 A4"), port.calls);
    }
}
