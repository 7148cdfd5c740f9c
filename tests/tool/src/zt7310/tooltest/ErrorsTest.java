package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Bad input: one line on standard error that says what is wrong, exit 2, no stack trace; a
 * command line the tool cannot take is followed by the usage.
 */
class ErrorsTest {
    @TempDir static Path user;

    @BeforeAll
    static void prepare() throws IOException {
        Tool.userDir(user, Tool.DATA.resolve("printer.ini"));
        Files.createDirectory(user.resolve("a-directory"));
        Files.createDirectory(user.resolve("folder.pdf"));
    }

    static Stream<Arguments> badInput() throws IOException {
        int closedPort;
        try (ServerSocket socket = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            closedPort = socket.getLocalPort();
        }
        String config = "--config=printer.ini";
        return Stream.of(
            Arguments.of(new String[] {"print", "--config", "nowhere.ini", "CR"}, "cannot read configuration nowhere.ini: no such file"),
            Arguments.of(new String[] {"print", config, "--section", "NOPE", "CR"}, "no section [NOPE] in printer.ini (it has TEST24)"),
            Arguments.of(new String[] {"run", config, "missing.job"}, "cannot read job file missing.job: no such file or directory"),
            Arguments.of(new String[] {"check", "nowhere.ini"}, "cannot read configuration nowhere.ini: no such file"),
            Arguments.of(new String[] {"check", "printer.ini", "NOPE"}, "no section [NOPE] in printer.ini (it has TEST24)"),
            Arguments.of(new String[] {"print", config, "--device", "a-directory", "CR"},
                    "cannot open device a-directory: is a directory"),
            Arguments.of(new String[] {"print", config, "--device", "no-such-device", "CR"},
                    "cannot open device no-such-device: no such file or directory"),
            Arguments.of(new String[] {"print", config, "--tcp", "127.0.0.1:" + closedPort, "CR"},
                    "cannot open printer port 127.0.0.1:" + closedPort + ": connection refused"),
            Arguments.of(new String[] {"print", config, "--tcp", "127.0.0.1:99999", "CR"},
                    "--tcp: bad port in 127.0.0.1:99999 (1-65535)"),
            Arguments.of(new String[] {"print", config, "--status", "paper never", "CR"},
                    "bad status statement \"paper never\" (expected paper after N, not ready, open fails [N], close fails [N],"
                    + " device)"),
            Arguments.of(new String[] {"print", config, "--status", "device; paper after 2", "--device", "a-directory", "CR"},
                    "the status comes from the device or from the script, not both: \"device; paper after 2\""),
            Arguments.of(new String[] {"print", config, "--device", "no-such-tty", "--line", "9600,8N1", "CR"},
                    "cannot open serial line no-such-tty (9600,8N1,none,ready=dsr): no such file or directory"),
            Arguments.of(new String[] {"print", config, "CR | \u263A"}, "the text of request 1 holds a character that GBK cannot encode: \u263A"),
            Arguments.of(new String[] {"print", config, "--preview", "no-folder/out.pdf", "CR"},
                    "cannot write the preview no-folder/out.pdf: no such file or directory"),
            Arguments.of(new String[] {"print", config, "--preview", "folder.pdf", "CR"},
                    "cannot write the preview folder.pdf: is a directory"),
            Arguments.of(new String[] {"print", config, "--preview", "no-folder/out.png", "CR"},
                    "cannot write the preview no-folder/out.png: no such folder"));
    }

    static Stream<Arguments> badCommandLine() {
        String config = "--config=printer.ini";
        return Stream.of(
            Arguments.of(new String[] {}, "no command given"),
            Arguments.of(new String[] {"frobnicate"}, "unknown command frobnicate"),
            Arguments.of(new String[] {"print", "--bogus", "CR"}, "unknown option --bogus for print"),
            Arguments.of(new String[] {"print", config, "--section"}, "option --section needs a value"),
            Arguments.of(new String[] {"print", config}, "print needs at least one REQUEST"),
            Arguments.of(new String[] {"print", config, "--tcp-wait", "3", "CR"}, "--tcp-wait goes with --tcp"),
            Arguments.of(new String[] {"print", config, "--device", "a-directory", "--tcp-wait", "3", "CR"},
                    "--tcp-wait goes with --tcp"),
            Arguments.of(new String[] {"print", config, "--tcp", "127.0.0.1", "--tcp-wait", "0", "CR"},
                    "--tcp-wait takes a number from 1 to 3600, not 0"),
            Arguments.of(new String[] {"print", config, "--line", "9600,8N1", "CR"}, "--line goes with --device"),
            Arguments.of(new String[] {"print", config, "--device", "lp0", "--line", "fast,8N1", "CR"},
                    "--line: serial settings \"fast,8N1\": the speed fast is not a number of bits per second"),
            Arguments.of(new String[] {"print", config, "--spooler", "printserver:631", "CR"}, "--spooler goes with --queue"),
            Arguments.of(new String[] {"print", config, "--write-timeout", "5", "CR"},
                    "--write-timeout goes with --device, --tcp, --queue or --printer"),
            Arguments.of(new String[] {"print", config, "--tcp", "127.0.0.1", "--write-timeout", "0", "CR"},
                    "--write-timeout takes a number from 1 to 86400, not 0"),
            Arguments.of(new String[] {"print", config, "--tcp", "127.0.0.1", "--tcp-wait", "3", "--write-timeout", "3", "CR"},
                    "--tcp-wait is --write-timeout for --tcp: give one"),
            Arguments.of(new String[] {"print", config, "--status", "device", "CR"},
                    "--status device needs a printer line: --device, --tcp, --queue or --printer"),
            Arguments.of(new String[] {"print", config, "--port-code", "200", "CR"},
                    "--port-code takes a number from -128 to 127, not 200"),
            Arguments.of(new String[] {"print", config, "--preview", "out.txt", "CR"},
                    "--preview takes a FILE.pdf (a page per sheet) or a FILE.png (FILE-1.png, FILE-2.png, ...)"),
            Arguments.of(new String[] {"print", config, "--form-length", "0", "CR"},
                    "--form-length takes a number from 1 to 10000, not 0"),
            Arguments.of(new String[] {"preview", config, "--grid", "some", "capture.bin"},
                    "--grid takes a number from 1, or all, not some"),
            Arguments.of(new String[] {"check"}, "check needs a FILE"));
    }

    @ParameterizedTest
    @MethodSource("badCommandLine")
    void badCommandLineShowsTheUsage(String[] args, String message) throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, args).expect(2);
        assertTrue(run.err.startsWith("zt7310: " + message + "\nusage: ./zt7310 COMMAND"), run.err);
        assertEquals("", run.out);
    }

    @Test
    void helpGoesToStandardOutput() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "--help").expect(0);
        assertTrue(run.out.startsWith("usage: ./zt7310 COMMAND"), run.out);
        assertEquals("", run.err);
    }

    @ParameterizedTest
    @MethodSource("badInput")
    void saysWhatIsWrongInOneLine(String[] args, String message) throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, args).expect(2);
        assertEquals("zt7310: " + message + "\n", run.err);
        assertFalse((run.out + run.err).matches("(?s).*(Exception|\tat ).*"), run.out + run.err);
    }
}
