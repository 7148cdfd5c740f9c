package com.vemo.qz.qzm.ui.device.linetest;

import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.DatagramSocket;
import java.net.InetAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.Duration;
import java.util.List;

/**
 * Debian's snmpd as a network printer's agent on a free loopback port: the Printer MIB's
 * device status, printer status and detected error state of printer 1 come from a pass
 * script that reads a state file the test rewrites ("2 3 40 00": running, idle, no paper).
 * Its own host resources tables are left out, so that the script alone answers for them.
 */
final class Snmpd implements AutoCloseable {
    static final String COMMUNITY = "branch";

    final int port;
    private final Path folder;
    private final Peer daemon;

    private Snmpd(Path folder, int port, Peer daemon) {
        this.folder = folder;
        this.port = port;
        this.daemon = daemon;
    }

    static Snmpd start(Path folder) throws IOException, InterruptedException {
        int port = freeUdpPort();
        write(folder.resolve("state"), "2 3 00 00\n");
        Path script = folder.resolve("printer.sh");
        write(script, "#!/bin/sh\n"
                + "read device printer errors < '" + folder.resolve("state") + "'\n"
                + "base=.1.3.6.1.2.1.25.3\n"
                + "case \"$1 $2\" in\n"
                + "  \"-g $base.2.1.5.1\") echo \"$2\"; echo integer; echo \"$device\" ;;\n"
                + "  \"-g $base.5.1.1.1\") echo \"$2\"; echo integer; echo \"$printer\" ;;\n"
                + "  \"-g $base.5.1.2.1\") echo \"$2\"; echo octet; echo \"$errors\" ;;\n"
                + "  \"-n $base.5.1.1\") echo \"$base.5.1.1.1\"; echo integer; echo \"$printer\" ;;\n"
                + "esac\n");
        Path conf = folder.resolve("snmpd.conf");
        write(conf, "agentaddress udp:127.0.0.1:" + port + "\n"
                + "rocommunity " + COMMUNITY + " 127.0.0.1\n"
                + "pass .1.3.6.1.2.1.25.3.2.1.5 /bin/sh " + script + "\n"
                + "pass .1.3.6.1.2.1.25.3.5.1 /bin/sh " + script + "\n");
        Peer daemon = Peer.start(folder.resolve("snmpd.log"), List.of("env", "SNMP_PERSISTENT_DIR=" + folder, "MIBS=",
                Peer.program("snmpd"), "-f", "-r", "-C", "-c", conf.toString(), "-Lo", "-I", "-hr_device,hr_print"));
        Snmpd snmpd = new Snmpd(folder, port, daemon);
        try (Zt7310LinePort probe = Zt7310LinePort.tcp("127.0.0.1", 9).snmpStatus(COMMUNITY, port)) {
            daemon.await("answering on UDP port " + port, Duration.ofSeconds(10), () -> {
                probe.getPTermsStatus((byte) 0, 100);
                return !probe.lastStatus().contains("cannot tell");
            });
        } catch (IOException | InterruptedException | RuntimeException | Error e) {
            snmpd.close();
            throw e;
        }
        return snmpd;
    }

    /** "DEVICE PRINTER ERRORS", the errors as hex bytes: "5 1 02 00" is down and off-line. */
    void state(String state) {
        try {
            Path next = folder.resolve("state.new");
            write(next, state + "\n");
            Files.move(next, folder.resolve("state"), StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    String log() throws IOException {
        return daemon.logged();
    }

    @Override
    public void close() {
        daemon.close();
    }

    static int freeUdpPort() throws IOException {
        try (DatagramSocket socket = new DatagramSocket(0, InetAddress.getLoopbackAddress())) {
            return socket.getLocalPort();
        }
    }

    private static void write(Path file, String text) throws IOException {
        Files.writeString(file, text, StandardCharsets.UTF_8);
    }
}
