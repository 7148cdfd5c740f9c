package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * Runs the tool as ./zt7310 does: a JVM of its own in a fresh working directory (made
 * inside the user directory, from which paths are taken), but with -Xcheck:jni. Any JNI warning fails the run, save
 * those of OpenJDK 17's own font scaler (it calls into Java without checking for
 * exceptions while the preview draws text); they are taken out of what the run printed.
 */
final class Tool {
    static final Path SOURCE = Path.of(System.getenv("ZT7310_SOURCE_DIR"));
    static final Path DATA = SOURCE.resolve("tests/tool/data");
    private static final String JDK_FONT_SCALER = "\tat sun.font.FreetypeFontScaler.";
    private static final long TIMEOUT_SECONDS = 120;

    static final class Run {
        final int status;
        final String out;
        final String err;

        Run(int status, String out, String err) {
            this.status = status;
            this.out = out;
            this.err = err;
        }

        /** Fails unless the run ended with this status; shows what it printed. */
        Run expect(int expected) {
            assertEquals(expected, status, () -> "exit status; stdout:\n" + out + "\nstderr:\n" + err);
            return this;
        }
    }

    private Tool() {}

    /** The tool's command line: the JVM as ./zt7310 starts it, with -Xcheck:jni, user files taken from userDir. */
    static List<String> command(Path userDir, String... args) {
        List<String> command = new ArrayList<>(List.of(System.getenv("ZT7310_JAVA"), "-Xcheck:jni", "-XX:+UseSerialGC", "-Xmx512m",
                "-Djava.awt.headless=true", "-Djava.library.path=" + System.getenv("ZT7310_TOOL_LIBRARY_PATH"),
                "-Dzt7310.userDir=" + userDir, "-cp", System.getenv("ZT7310_TOOL_CLASSPATH"), "zt7310.tool.cli.Main"));
        command.addAll(List.of(args));
        return command;
    }

    static Run run(Path userDir, String... args) throws IOException, InterruptedException {
        return run(Map.of(), userDir, args);
    }

    /** The same with these variables added to the tool's environment. */
    static Run run(Map<String, String> environment, Path userDir, String... args)
            throws IOException, InterruptedException {
        Path work = Files.createTempDirectory(userDir, "work");
        ProcessBuilder builder = new ProcessBuilder(command(userDir, args)).directory(work.toFile())
                .redirectOutput(work.resolve("stdout").toFile()).redirectError(work.resolve("stderr").toFile());
        builder.environment().putAll(environment);
        builder.environment().put("LC_ALL", "C.UTF-8");
        Process process = builder.start();
        if (!process.waitFor(TIMEOUT_SECONDS, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail("the tool did not finish in " + TIMEOUT_SECONDS + " s: " + String.join(" ", args));
        }
        String out = output(work.resolve("stdout"), args);
        String err = output(work.resolve("stderr"), args);
        return new Run(process.exitValue(), out, err);
    }

    /** What a run wrote to a file, failing on JNI warnings other than the font scaler's. */
    static String output(Path file, String... args) throws IOException {
        String output = withoutFontScalerWarnings(Files.readString(file, StandardCharsets.UTF_8));
        if (output.matches("(?s).*(WARNING in native method|FATAL ERROR in native method|JNI local refs).*")) {
            fail("JNI warnings from " + String.join(" ", args) + ":\n" + output);
        }
        return output;
    }

    /** Takes out each warning whose native frame is the JDK's font scaler, with its stack. */
    private static String withoutFontScalerWarnings(String output) {
        String[] lines = output.split("\n", -1);
        StringBuilder kept = new StringBuilder();
        for (int i = 0; i < lines.length; i++) {
            if (lines[i].startsWith("WARNING in native method") && i + 1 < lines.length
                    && lines[i + 1].startsWith(JDK_FONT_SCALER)) {
                while (i + 1 < lines.length && lines[i + 1].startsWith("\t")) i++;
                continue;
            }
            kept.append(lines[i]);
            if (i + 1 < lines.length) kept.append('\n');
        }
        return kept.toString();
    }

    /** Makes dir a user directory holding copies of the given files under their own names. */
    static Path userDir(Path dir, Path... files) throws IOException {
        for (Path file : files) Files.copy(file, dir.resolve(file.getFileName()));
        return dir;
    }
}
