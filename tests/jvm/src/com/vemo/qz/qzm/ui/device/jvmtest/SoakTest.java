package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * A million requests, and ten thousand initialize/release cycles, must not make the
 * process grow. The soak runs in a child JVM (SoakRun) with a fixed, pre-touched heap and
 * JNI checking on, so that resident memory measures what the native side keeps; it is
 * measured after a warm-up and after garbage collection, before and after the run.
 */
class SoakTest {
    private static final long MIB_IN_KIB = 1024;
    // Page-sized noise; one leaked global reference or byte per cycle would show in the
    // watched ports first.
    private static final long CYCLES_GROWTH_LIMIT_KIB = 256;

    @BeforeAll
    static void writeConfiguration() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
    }

    private static String location(Class<?> type) throws Exception {
        return Paths.get(type.getProtectionDomain().getCodeSource().getLocation().toURI()).toString();
    }

    /** Runs SoakRun in its own JVM and returns its figures. */
    private static Map<String, Long> soak(String mode, long count) throws Exception {
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        String classPath = location(Zt7310.class) + File.pathSeparator + location(SoakRun.class);
        Path output = Paths.get("soak-" + mode + ".txt");
        Process child = new ProcessBuilder(java, "-Xms64m", "-Xmx64m", "-XX:+AlwaysPreTouch", "-XX:+UseSerialGC",
                "-Xcheck:jni", "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-cp", classPath, SoakRun.class.getName(), mode, Long.toString(count))
                .redirectErrorStream(true)
                .redirectOutput(output.toFile())
                .start();
        if (!child.waitFor(5, TimeUnit.MINUTES)) {
            child.destroyForcibly();
            fail("the " + mode + " soak did not finish within 5 minutes");
        }
        List<String> lines = Files.readAllLines(output);
        // Passed on, so that the harness sees any warning of the JNI checks.
        lines.forEach(line -> System.out.println("soak: " + line));
        assertEquals(0, child.exitValue(), "the soak JVM failed");
        Map<String, Long> figures = new HashMap<>();
        for (String pair : lines.get(lines.size() - 1).split(" ")) {
            String[] keyValue = pair.split("=");
            if (!keyValue[0].equals("mode")) figures.put(keyValue[0], Long.parseLong(keyValue[1]));
        }
        return figures;
    }

    @Test
    void aMillionRequestsLeaveResidentMemoryFlat() throws Exception {
        Map<String, Long> figures = soak("requests", 1_000_000);
        assertEquals(0, figures.get("failures"));
        // Six requests in eight succeed, and each of those writes.
        assertTrue(figures.get("writes") >= 750_000, "writes: " + figures.get("writes"));
        assertTrue(figures.get("growth_kib") < MIB_IN_KIB, "grew by " + figures.get("growth_kib") + " KiB");
    }

    @Test
    void tenThousandInitializeReleaseCyclesLeaveNothingBehind() throws Exception {
        Map<String, Long> figures = soak("cycles", 10_000);
        assertEquals(0, figures.get("uncollected"), "released ports still held by the driver");
        assertTrue(figures.get("growth_kib") < CYCLES_GROWTH_LIMIT_KIB, "grew by " + figures.get("growth_kib") + " KiB");
    }
}
