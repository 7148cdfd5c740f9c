package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.io.ByteArrayOutputStream;
import java.lang.ref.WeakReference;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.function.ToIntFunction;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What an application should never do, done through the real library under JNI checking:
 * null arrays, calls after release, ports that throw, huge commands and texts, every
 * byte value. Each row must leave the JVM running and the driver answering.
 */
class MisuseTest {
    private static final Driver driver = new Driver();
    private static final int MIB = 1 << 20;
    private RecordingPort port;

    @BeforeAll
    static void loadSequences() throws Exception {
        ByteArrayOutputStream file = new ByteArrayOutputStream();
        file.write(Bytes.gbk(ConfigFile.STANDARD + "\n[BASE]\n黑体=\\x1BE\n\n"));
        // One section per byte value, named "S" and that byte; bold there is 1B and the byte.
        for (int value = 0; value < 256; value++) {
            file.write(new byte[] {'[', 'S', (byte) value, ']', '\n'});
            file.write(Bytes.gbk(String.format("黑体=\\x1B\\x%02X\n\n", value)));
        }
        Files.createDirectories(ConfigFile.PATH.getParent());
        Files.write(ConfigFile.PATH, file.toByteArray());
        driver.load("TEST");
    }

    @BeforeEach
    void bindFreshPort() {
        port = driver.bind();
        // CPI keeps its digits in the slot, and the counters carry over: start on line 0, column 0.
        assertEquals(0, driver.run("CPI 0 ABSROW 1 CR", ""));
        port.calls.clear();
        port.writes.clear();
    }

    /** The driver still works: the next request reaches the port bound now. */
    private void assertDriverStillWorks() {
        port.throwIn = null;
        port.calls.clear();
        port.writes.clear();
        assertEquals(0, driver.run("NORMFONT", ""));
        assertEquals(Collections.singletonList("1B 46"), port.writtenHex());
    }

    private static byte[] repeatUpTo(String piece, int length) {
        byte[] bytes = new byte[length];
        byte[] pieceBytes = Bytes.ascii(piece);
        for (int i = 0; i < length; i++) bytes[i] = pieceBytes[i % pieceBytes.length];
        return bytes;
    }

    private static byte[] concat(byte[]... parts) {
        int length = 0;
        for (byte[] part : parts) length += part.length;
        byte[] joined = new byte[length];
        int at = 0;
        for (byte[] part : parts) {
            System.arraycopy(part, 0, joined, at, part.length);
            at += part.length;
        }
        return joined;
    }

    // ---- null arrays ------------------------------------------------------------------

    static Stream<Arguments> nullPatterns() {
        return IntStream.range(0, 16).mapToObj(mask -> Arguments.of(
                (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0));
    }

    @ParameterizedTest(name = "null command {0}, text {1}, reply {2}, reply length {3}")
    @MethodSource("nullPatterns")
    void nullsInAnyArrayPositionOfExecute(boolean nullCommand, boolean nullText, boolean nullReply,
            boolean nullLength) {
        byte[] reply = nullReply ? null : new byte[] {5, 6};
        int[] length = nullLength ? null : new int[] {7};
        int result = driver.native_.execute(nullCommand ? null : Bytes.ascii("BOLDFONT"),
                nullText ? null : Bytes.ascii("A"), 0, reply, length);
        if (nullCommand || nullText) {
            assertEquals(-3, result);
            assertTrue(port.calls.isEmpty(), port.calls.toString());
        } else {
            assertEquals(0, result);
            assertEquals(Arrays.asList("1B 45", "41"), port.writtenHex());
        }
        if (reply != null) assertEquals("05 06", Bytes.hex(reply));
        if (length != null) assertEquals(7, length[0]);
        assertDriverStillWorks();
    }

    static Stream<Arguments> nullArrayMethods() {
        return Stream.of(
                Arguments.of("readCfg", -3, (ToIntFunction<Zt7310>) z -> z.readCfg(null)),
                Arguments.of("getVersion", 0, (ToIntFunction<Zt7310>) z -> z.getVersion(null)),
                Arguments.of("getInformation", 0, (ToIntFunction<Zt7310>) z -> z.getInformation(null)));
    }

    @ParameterizedTest(name = "{0}(null)")
    @MethodSource("nullArrayMethods")
    void aNullArgumentChangesNothing(String method, int result, ToIntFunction<Zt7310> call) {
        assertEquals(result, call.applyAsInt(driver.native_));
        assertTrue(port.calls.isEmpty(), port.calls.toString());
        // The sequences loaded before are still in force.
        assertEquals(0, driver.run("BOLDFONT", ""));
        assertEquals(Collections.singletonList("1B 45"), port.writtenHex());
    }

    // ---- after release ----------------------------------------------------------------

    private static Arguments call(String name, int result, ToIntFunction<Zt7310> call) {
        return Arguments.of(name, result, call);
    }

    private static Arguments request(String command, String text, int result) {
        return call("execute «" + command + "» «" + text + "»", result,
                z -> z.execute(Bytes.ascii(command), Bytes.ascii(text), 0, null, null));
    }

    /** Calls on a released driver; deviceOpen, deviceClose, INIT and INP are in NativeMethodsTest. */
    static Stream<Arguments> afterRelease() {
        return Stream.of(
                call("release again", 0, Zt7310::release),
                call("getVersion", 0, z -> z.getVersion(new byte[4])),
                call("getInformation", 0, z -> z.getInformation(new byte[4])),
                call("readCfg", 0, z -> z.readCfg(Bytes.ascii("TEST"))),
                // Without a port no request can be done: each answers the driver's own code before it starts.
                request("", "A$", Zt7310.NO_PORT),
                request("BOLDFONT CPI 12 LPI 36 COMPRESS RESET", "A$", Zt7310.NO_PORT),
                request("ABSROW 9 RLTROW 3 ABSROW 1 ABSCOL 30 LF FF CR", "x", Zt7310.NO_PORT),
                request("RLTCOL", "", Zt7310.NO_PORT),
                request("RLTCOL x", "", Zt7310.NO_PORT),
                request("PAUSE", "to the console", Zt7310.NO_PORT));
    }

    @ParameterizedTest(name = "after release: {0} -> {1}")
    @MethodSource("afterRelease")
    void aReleasedDriverReachesNoPort(String name, int result, ToIntFunction<Zt7310> call) {
        assertEquals(0, driver.native_.release());
        assertEquals(result, call.applyAsInt(driver.native_));
        assertTrue(port.calls.isEmpty(), port.calls.toString());
        port = driver.bind();
        assertDriverStillWorks();
    }

    // ---- letting go of the port object -----------------------------------------------

    /** Binds a port that only this method holds, and hands back a weak reference to it. */
    private static WeakReference<RecordingPort> bindUnreferencedPort() {
        RecordingPort unheld = new RecordingPort();
        assertEquals(0, driver.native_.initialize(unheld, (byte) 0, 0));
        return new WeakReference<>(unheld);
    }

    /** Collects garbage until the reference clears; true when it did within ten seconds. */
    private static boolean collected(WeakReference<?> reference) throws InterruptedException {
        long deadline = System.nanoTime() + 10_000_000_000L;
        while (reference.get() != null && System.nanoTime() < deadline) {
            System.gc();
            Thread.sleep(20);
        }
        return reference.get() == null;
    }

    /** Declares only one of the port methods: initialize fails and throws. */
    static final class IncompletePort {
        public byte open(byte p) {
            return 0;
        }
    }

    static Stream<Arguments> waysToLetGo() {
        return Stream.of(
                Arguments.of("initialize with a new port", (Runnable) () -> driver.bind()),
                Arguments.of("release", (Runnable) () -> driver.native_.release()),
                Arguments.of("initialize with null", (Runnable) () -> driver.native_.initialize(null, (byte) 0, 0)),
                Arguments.of("initialize with an incomplete port", (Runnable) () -> assertThrows(
                        NoSuchMethodError.class, () -> driver.native_.initialize(new IncompletePort(), (byte) 0, 0))));
    }

    @ParameterizedTest(name = "{0}: the old port can be collected")
    @MethodSource("waysToLetGo")
    void aPortLetGoCanBeCollected(String way, Runnable letGo) throws InterruptedException {
        WeakReference<RecordingPort> old = bindUnreferencedPort();
        letGo.run();
        assertTrue(collected(old), "the driver still holds the port after: " + way);
        port = driver.bind();
        assertDriverStillWorks();
    }

    /** Writes into a list that outlives the port object. */
    static final class LoggingPort extends RecordingPort {
        private final List<String> log;

        LoggingPort(List<String> log) {
            this.log = log;
        }

        @Override
        public int write(byte port, byte[] data, int length) {
            log.add(Bytes.hex(data));
            return length;
        }
    }

    @Test
    void aBoundPortStaysAliveWhenTheApplicationDropsIt() throws InterruptedException {
        List<String> log = new ArrayList<>();
        assertEquals(0, driver.native_.initialize(new LoggingPort(log), (byte) 0, 0));
        WeakReference<Object> probe = new WeakReference<>(new Object());
        assertTrue(collected(probe));  // garbage collection has run
        assertEquals(0, driver.run("BOLDFONT", ""));
        assertEquals(Collections.singletonList("1B 45"), log);
    }

    // ---- ports that throw -------------------------------------------------------------

    private static Arguments throwing(String method, int onCall, String command, String... calls) {
        return Arguments.of(method, onCall, command, Arrays.asList(calls));
    }

    /** Each row: the port's method, which of its calls throws, the command, every port call made. */
    static Stream<Arguments> throwingPorts() {
        return Stream.of(
                throwing("write", 3, "RLTROW 5 BOLDFONT", "write 1 0D", "write 1 0A", "write 1 0A"),
                throwing("write", 1, "ABSROW 0 BOLDFONT", "write 1 1B 76"),
                throwing("write", 2, "ABSROW 0 BOLDFONT", "write 1 1B 76", "write 1 0D"),
                throwing("write", 1, "ABSCOL 5 BOLDFONT", "write 1 20 20 20 20"),
                throwing("write", 1, "CPI 12 BOLDFONT", "write 1 1B 20 30 31 32"),
                throwing("write", 1, "LPI 36 BOLDFONT", "write 1 1B 33 24"),
                throwing("write", 1, "COMPRESS BOLDFONT", "write 1 1B 21 00 00"),
                throwing("write", 1, "RESET BOLDFONT", "write 1 1B 40"),
                throwing("write", 1, "INIT BOLDFONT", "write 1 1B 40"),
                throwing("write", 2, "BOLDFONT", "write 1 1B 45", "write 1 74 65 78 74"),
                throwing("getPTermsStatus", 1, "INIT BOLDFONT", "write 1 1B 40", "status 1 101"),
                throwing("getPTermsStatus", 2, "INIT BOLDFONT", "write 1 1B 40", "status 1 101", "status 1 100"),
                throwing("close", 1, "BOLDFONT RLTCOL", "write 1 1B 45", "close 1"),
                throwing("close", 1, "RLTCOL x BOLDFONT", "close 1"));
    }

    @ParameterizedTest(name = "{0} throws on call {1} of «{2}»")
    @MethodSource("throwingPorts")
    void aThrowingPortStopsTheRequestAtOnce(String method, int onCall, String command, List<String> calls) {
        port.throwIn = method;
        port.throwOnCall = onCall;
        assertThrows(RecordingPort.PortFailure.class, () -> driver.run(command, "text"));
        assertEquals(calls, port.calls);
        assertDriverStillWorks();
    }

    @Test
    void aThrowingCloseReachesTheCallerOfDeviceClose() {
        port.throwIn = "close";
        assertThrows(RecordingPort.PortFailure.class, driver.native_::deviceClose);
        assertEquals(Collections.singletonList("close 1"), port.calls);
        assertDriverStillWorks();
    }

    // ---- a port that calls back into the driver ---------------------------------------

    /** Runs an action inside its first write, as a port that reports progress to the application might. */
    static final class CallingBackPort extends RecordingPort {
        private Runnable inFirstWrite;

        CallingBackPort(Runnable inFirstWrite) {
            this.inFirstWrite = inFirstWrite;
        }

        @Override
        public int write(byte port, byte[] data, int length) {
            int answer = super.write(port, data, length);
            Runnable action = inFirstWrite;
            inFirstWrite = null;
            if (action != null) action.run();
            return answer;
        }
    }

    static Stream<Arguments> callsBack() {
        RecordingPort other = new RecordingPort();
        return Stream.of(
                // The rest of the request had no port to go to: not done.
                Arguments.of("release", (Runnable) () -> driver.native_.release(), null,
                        Collections.singletonList("1B 45"), Collections.emptyList(), Zt7310.NO_PORT),
                Arguments.of("initialize with another port",
                        (Runnable) () -> driver.native_.initialize(other, (byte) 0, 0), other,
                        Collections.singletonList("1B 45"), Arrays.asList("1B 46", "A3 A4"), 0),
                Arguments.of("execute", (Runnable) () -> driver.run("DUWIDTH", "x"), null,
                        Arrays.asList("1B 45", "1B 57 31", "78", "1B 46", "A3 A4"), Collections.emptyList(), 0),
                Arguments.of("readCfg", (Runnable) () -> driver.load("DOLLAR"), null,
                        Arrays.asList("1B 45", "1C 2E 1B 5B 24 1C 26"), Collections.emptyList(), 0));
    }

    @ParameterizedTest(name = "the port calls {0} from its write")
    @MethodSource("callsBack")
    void aPortCallingBackIntoTheDriver(String call, Runnable action, RecordingPort other, List<String> writes,
            List<String> otherWrites, int result) {
        CallingBackPort calling = new CallingBackPort(action);
        assertEquals(0, driver.native_.initialize(calling, (byte) 0, 0));
        assertEquals(result, driver.run("BOLDFONT NORMFONT", "$"));
        assertEquals(writes, calling.writtenHex());
        if (other != null) assertEquals(otherWrites, other.writtenHex());
        driver.load("TEST");
        port = driver.bind();
        assertDriverStillWorks();
    }

    @Test
    void aSectionNameOf1MiBIsNotFound() {
        assertEquals(-2, driver.native_.readCfg(repeatUpTo("TEST", MIB)));
        assertEquals(0, driver.run("BOLDFONT", ""));
        assertEquals(Collections.singletonList("1B 45"), port.writtenHex());
    }

    // ---- a mebibyte of text or command ------------------------------------------------

    /**
     * The text goes in one write and its length is counted on the 16-bit column counter,
     * which wraps; ABSCOL afterwards shows where the counter stands. A counter wrapped
     * negative still gets no more than 204 spaces.
     */
    static Stream<Arguments> hugeTexts() {
        return Stream.of(
                Arguments.of("1 MiB", repeatUpTo("A", MIB), MIB, 9),
                Arguments.of("1 MiB + 3", repeatUpTo("A", MIB + 3), MIB + 3, 6),
                Arguments.of("1 MiB + 32768", repeatUpTo("A", MIB + 32768), MIB + 32768, 204),
                Arguments.of("1 MiB of '$'", repeatUpTo("$", MIB), 2 * MIB, 9));
    }

    @ParameterizedTest(name = "text of {0}: one write of {2} bytes, then ABSCOL 10 sends {3} spaces")
    @MethodSource("hugeTexts")
    void aHugeTextGoesInOneWrite(String name, byte[] text, int written, int spaces) {
        assertEquals(0, driver.run("", text));
        assertEquals(1, port.writes.size());
        assertEquals(written, port.writes.get(0).length);
        port.writes.clear();
        assertEquals(0, driver.run("ABSCOL 10", ""));
        assertEquals(Collections.singletonList(Bytes.hex(repeatUpTo(" ", spaces))), port.writtenHex());
    }

    static Stream<Arguments> hugeCommands() {
        byte[] bold = repeatUpTo("BOLDFONT ", MIB);
        // The last, cut-off "BOLD" is no keyword.
        List<String> bolds = new ArrayList<>(Collections.nCopies(MIB / 9, "1B 45"));
        bolds.add("41");
        return Stream.of(
                Arguments.of("spaces", repeatUpTo(" ", MIB), 0, Collections.singletonList("41")),
                Arguments.of("one token", repeatUpTo("X", MIB), 0, Collections.singletonList("41")),
                Arguments.of("keywords without an action", repeatUpTo("NOGBK ", MIB), 0,
                        Collections.singletonList("41")),
                Arguments.of("a long number", concat(Bytes.ascii("CPI "), repeatUpTo("0", MIB), Bytes.ascii("7")), 0,
                        Arrays.asList("1B 20 30 37", "41")),
                Arguments.of("an argument after 1 MiB of spaces", concat(Bytes.ascii("CPI"), repeatUpTo(" ", MIB)), -2,
                        Collections.emptyList()),
                Arguments.of("a 00 byte first", concat(new byte[1], bold), 0, Collections.singletonList("41")),
                Arguments.of("BOLDFONT over and over", bold, 0, bolds));
    }

    @ParameterizedTest(name = "command of 1 MiB: {0}")
    @MethodSource("hugeCommands")
    void aHugeCommandIsInterpretedWhole(String name, byte[] command, int result, List<String> writes) {
        assertEquals(result, driver.native_.execute(command, Bytes.ascii("A"), 0, null, null));
        assertEquals(writes, port.writtenHex());
    }

    // ---- every byte value -------------------------------------------------------------

    static IntStream everyByte() {
        return IntStream.range(0, 256);
    }

    @ParameterizedTest(name = "byte {0} in a command")
    @MethodSource("everyByte")
    void everyByteInACommand(int value) {
        byte b = (byte) value;
        // Only 00 (the end) and the space separate keywords; any other byte joins them into no keyword.
        List<String> joined = value == 0x00 ? Arrays.asList("1B 45", "54")
                : value == 0x20 ? Arrays.asList("1B 45", "1B 46", "54")
                : Collections.singletonList("54");
        assertEquals(0, driver.native_.execute(concat(Bytes.ascii("BOLDFONT"), new byte[] {b}, Bytes.ascii("NORMFONT")),
                Bytes.ascii("T"), 0, null, null));
        assertEquals(joined, port.writtenHex());

        // In a number only the digits count; 00 and the space end it.
        port.writes.clear();
        int result = driver.native_.execute(concat(Bytes.ascii("CPI 1"), new byte[] {b}), new byte[0], 0, null, null);
        boolean digit = value >= '0' && value <= '9';
        if (digit || value == 0x00 || value == 0x20) {
            assertEquals(0, result);
            String digits = digit ? "31 " + String.format("%02X", value) : "31";
            assertEquals(Collections.singletonList("1B 20 30 " + digits), port.writtenHex());
        } else {
            assertEquals(-3, result);
            assertTrue(port.writes.isEmpty());
        }
    }

    @ParameterizedTest(name = "byte {0} in a text")
    @MethodSource("everyByte")
    void everyByteInAText(int value) {
        String middle = value == 0x00 ? "" : value == '$' ? " A3 A4" : String.format(" %02X", value);
        String last = value == 0x00 ? "" : " 42";
        assertEquals(0, driver.run("", new byte[] {0x41, (byte) value, 0x42}));
        assertEquals(Collections.singletonList("41" + middle + last), port.writtenHex());
    }

    @ParameterizedTest(name = "byte {0} in a section name")
    @MethodSource("everyByte")
    void everyByteInASectionName(int value) {
        driver.load("BASE");
        // A header cannot hold a line end, or a ';' before its ']'; "[S]]" names the
        // section "S", which is also what a name cut short by its 00 byte asks for.
        boolean notFound = value == '\n' || value == ';' || value == ']';
        assertEquals(notFound ? -2 : 0, driver.native_.readCfg(new byte[] {'S', (byte) value}));
        String bold = value == 0x00 ? "1B 5D" : notFound ? "1B 45" : String.format("1B %02X", value);
        assertEquals(0, driver.run("BOLDFONT", ""));
        assertEquals(Collections.singletonList(bold), port.writtenHex());
        driver.load("TEST");
    }
}
