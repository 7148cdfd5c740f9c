package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * The jar and its line library check each other: an application in a JVM of its own, with
 * the jar on its class path, makes a port on a line library of another release, and on none.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class LibraryReleaseTest {
    private static final Path OTHER_RELEASE = Path.of(System.getenv("ZT7310_OTHER_RELEASE"));
    private static final String JAR_RELEASE = Files.exists(Path.of(System.getenv("ZT7310_SOURCE_DIR"), "CMakeLists.txt"))
            ? release() : null;

    @TempDir Path folder;

    private static String release() {
        try {
            String cmake = Files.readString(Path.of(System.getenv("ZT7310_SOURCE_DIR"), "CMakeLists.txt"));
            int at = cmake.indexOf("VERSION ", cmake.indexOf("project(Zt7310")) + "VERSION ".length();
            return cmake.substring(at, cmake.indexOf(' ', at));
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Runs a program that makes a printer port, twice, with java.library.path as given; returns what it printed. */
    private String application(String libraryPath) throws IOException, InterruptedException {
        Path source = folder.resolve("Desk.java");
        Files.writeString(source, String.join("\n",
                "import com.vemo.qz.qzm.ui.device.Zt7310LinePort;",
                "public class Desk {",
                "    public static void main(String[] args) {",
                "        for (int i = 0; i < 2; i++) {",
                "            try {",
                "                Zt7310LinePort.printer(\"/dev/null\").close();",
                "                System.out.println(\"made\");",
                "            } catch (Throwable e) {",
                "                System.out.println(e);",
                "            }",
                "        }",
                "    }",
                "}", ""));
        Process process = new ProcessBuilder(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Xcheck:jni", "-Djava.library.path=" + libraryPath, "-cp", System.getenv("ZT7310_DRIVER_JAR"),
                source.toString()).directory(folder.toFile()).redirectErrorStream(true).start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(process.waitFor(60, TimeUnit.SECONDS), "the application did not end");
        assertEquals(0, process.exitValue(), out);
        return out;
    }

    @Test
    void aLibraryOfTheJarsReleaseIsTaken() throws Exception {
        assertEquals("made\nmade\n", application(System.getProperty("java.library.path")));
    }

    @Test
    void aLibraryOfAnotherReleaseIsRefusedNamingBothAndTheFile() throws Exception {
        List<String> lines = application(OTHER_RELEASE.toString()).lines().toList();
        assertEquals(2, lines.size(), lines.toString());
        assertEquals("java.lang.UnsatisfiedLinkError: the printer line library "
                + OTHER_RELEASE.resolve("libZt7310Line.so") + " is of release 0.9.0, this jar (zt7310.jar) of release "
                + JAR_RELEASE + ": put the library of the jar's release on java.library.path", lines.get(0));
        // Later uses fail too: the class never becomes usable.
        assertTrue(lines.get(1).startsWith("java.lang.NoClassDefFoundError: Could not initialize class"
                + " com.vemo.qz.qzm.ui.device.Zt7310LinePort"), lines.get(1));
    }

    @Test
    void aLibraryThatIsNotThereNamesTheFoldersSearched() throws Exception {
        Path empty = Files.createDirectories(folder.resolve("lib"));
        String path = empty + java.io.File.pathSeparator + folder.resolve("nowhere");
        String out = application(path);
        assertTrue(out.startsWith("java.lang.UnsatisfiedLinkError: the printer line library libZt7310Line.so cannot be"
                + " loaded from the folders of java.library.path (" + path + "): "), out);
    }
}
