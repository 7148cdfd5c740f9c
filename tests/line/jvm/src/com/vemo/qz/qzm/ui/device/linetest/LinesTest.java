package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome;
import com.vemo.qz.qzm.ui.device.Zt7310LineAddress;
import com.vemo.qz.qzm.ui.device.Zt7310LineInfo;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * The lines of a system read from its sysfs, on a copy of a fixture tree laid out as Linux
 * shows a USB serial adapter, a USB printer with a device ID and a mainboard serial port;
 * and lines named by identity found there at each open, their device nodes linked to
 * socat's pseudo-terminals and to a file.
 */
@Timeout(value = 60, unit = TimeUnit.SECONDS)
class LinesTest {
    private static final Path FIXTURE = Path.of(System.getenv("ZT7310_SOURCE_DIR"), "tests/line/fixtures/sysroot");
    private static final byte PORT = 1;

    @TempDir Path folder;
    private Path root;

    @BeforeEach
    void copyTree() throws IOException {
        root = folder.resolve("root");
        try (Stream<Path> paths = Files.walk(FIXTURE)) {
            for (Path from : (Iterable<Path>) paths::iterator) {
                Path to = root.resolve(FIXTURE.relativize(from).toString());
                if (Files.isSymbolicLink(from)) {
                    Files.createSymbolicLink(to, Files.readSymbolicLink(from));
                } else if (Files.isDirectory(from, LinkOption.NOFOLLOW_LINKS)) {
                    Files.createDirectories(to);
                } else {
                    Files.copy(from, to);
                }
            }
        }
        Files.createDirectories(root.resolve("dev/usb"));
    }

    @Test
    void listsTheAdapterThePrinterAndThePortButNoPlaceholders() throws IOException {
        List<Zt7310LineInfo> lines = Zt7310LinePort.lines(root);
        assertEquals(3, lines.size(), lines.toString());

        Zt7310LineInfo port = lines.get(0);
        assertEquals(Zt7310LineAddress.Kind.SERIAL, port.kind());
        assertEquals("serial:" + root.resolve("dev/ttyS0"), port.address());
        assertNull(port.usbVendor());
        assertNull(port.identityAddress());

        Zt7310LineInfo adapter = lines.get(1);
        assertEquals("serial:" + root.resolve("dev/ttyUSB0"), adapter.address());
        assertEquals("0403", adapter.usbVendor());
        assertEquals("6001", adapter.usbProduct());
        assertEquals("A9XK2QZ7", adapter.serialNumber());
        assertEquals("FTDI", adapter.manufacturer());
        assertEquals("FT232R USB UART", adapter.product());
        assertEquals("serial:usb=0403:6001,serial=A9XK2QZ7", adapter.identityAddress());

        Zt7310LineInfo printer = lines.get(2);
        assertEquals(Zt7310LineAddress.Kind.PRINTER, printer.kind());
        assertEquals("printer:" + root.resolve("dev/usb/lp0"), printer.address());
        assertEquals("3f1c", printer.usbVendor());
        assertEquals("0005", printer.usbProduct());
        assertEquals("OKAMI", printer.maker());
        assertEquals("PX-24B", printer.model());
        assertEquals("ESCP,BDC", printer.commandSet());
        assertEquals("J7Q0012345", printer.serialNumber(), "the device ID's, the USB device giving none");
        assertTrue(printer.deviceId().startsWith("MFG:OKAMI;CMD:ESCP,BDC;MDL:PX-24B;"), printer.deviceId());
        assertEquals("printer:usb=OKAMI/PX-24B,serial=J7Q0012345", printer.identityAddress());
        // The identity listed is one an address reads back and matches.
        assertTrue(Zt7310LineAddress.parse(printer.identityAddress()).matches(printer));
        assertTrue(Zt7310LineAddress.parse(adapter.identityAddress() + "?9600,8N1").matches(adapter));
    }

    @Test
    void aSystemWithoutSysfsHasNoLines() throws IOException {
        assertEquals(List.of(), Zt7310LinePort.lines(folder.resolve("empty")));
    }

    @Test
    void theAdapterIsFollowedWhenItsNodeMoves() throws Exception {
        try (SocatTerminal first = new SocatTerminal(Files.createDirectories(folder.resolve("a")));
                SocatTerminal second = new SocatTerminal(Files.createDirectories(folder.resolve("b")));
                Zt7310LinePort port = Zt7310LinePort.of("serial:usb=0403:6001,serial=A9XK2QZ7?9600,8N1", root)) {
            Files.createSymbolicLink(root.resolve("dev/ttyUSB0"), first.tty.toRealPath());
            print(port, "first");
            assertArrayEquals(bytes("first"), first.arrived(5, Duration.ofSeconds(5)));

            // Unplugged and plugged in again as ttyUSB1.
            Path tty = root.resolve("sys/class/tty");
            Files.move(tty.resolve("ttyUSB0"), tty.resolve("ttyUSB1"));
            Files.write(tty.resolve("ttyUSB1/uevent"), bytes("MAJOR=188\nMINOR=1\nDEVNAME=ttyUSB1\n"));
            Files.delete(root.resolve("dev/ttyUSB0"));
            Files.createSymbolicLink(root.resolve("dev/ttyUSB1"), second.tty.toRealPath());
            print(port, "second");
            assertArrayEquals(bytes("second"), second.arrived(6, Duration.ofSeconds(5)));
            assertArrayEquals(bytes("first"), first.arrived());
        }
    }

    @Test
    void thePrinterIsFoundByItsDeviceId() throws IOException {
        Path node = Files.createFile(root.resolve("dev/usb/lp0"));
        try (Zt7310LinePort port = Zt7310LinePort.of("printer:usb=okami/px-24b", root)) {
            print(port, "passbook");
        }
        assertArrayEquals(bytes("passbook"), Files.readAllBytes(node));
    }

    @Test
    void noneOrTwoMatchesFailTheOpenNamingTheLines() throws IOException {
        try (Zt7310LinePort port = Zt7310LinePort.of("serial:usb=067b:2303?9600,8N1", root)) {
            assertEquals(-1, port.open(PORT));
            assertEquals("no line is serial:usb=067b:2303; the serial lines here: " + root.resolve("dev/ttyS0") + ", "
                    + root.resolve("dev/ttyUSB0") + " (usb=0403:6001,serial=A9XK2QZ7)", port.lastFailure());
            assertEquals(Zt7310JobOutcome.Result.NOT_PRINTED, port.lastOutcome().result());
        }
        // A second adapter of the same kind and serial number.
        Path tty = root.resolve("sys/class/tty");
        Path usb = tty.resolve("ttyUSB0").toRealPath().getParent().getParent().getParent().getParent();
        Path twin = usb.resolveSibling("1-3");
        copyTree(usb, twin);
        Path twinTty = twin.resolve("1-3:1.0/ttyUSB0/tty/ttyUSB0");
        Files.write(twinTty.resolve("uevent"), bytes("DEVNAME=ttyUSB1\n"));
        Files.createSymbolicLink(tty.resolve("ttyUSB1"), tty.relativize(twinTty));
        try (Zt7310LinePort port = Zt7310LinePort.of("serial:usb=0403:6001?9600,8N1", root)) {
            assertEquals(-1, port.open(PORT));
            assertEquals("more than one line is serial:usb=0403:6001: " + root.resolve("dev/ttyUSB0") + " and "
                    + root.resolve("dev/ttyUSB1") + "; give its serial number (serial=NUMBER)", port.lastFailure());
        }
    }

    private static void copyTree(Path from, Path to) throws IOException {
        try (Stream<Path> paths = Files.walk(from)) {
            for (Path at : (Iterable<Path>) paths::iterator) {
                Path target = to.resolve(from.relativize(at).toString().replace("1-1", "1-3"));
                if (Files.isSymbolicLink(at)) {
                    Files.createSymbolicLink(target, Files.readSymbolicLink(at));
                } else if (Files.isDirectory(at, LinkOption.NOFOLLOW_LINKS)) {
                    Files.createDirectories(target);
                } else {
                    Files.copy(at, target);
                }
            }
        }
    }

    private static void print(Zt7310LinePort port, String text) {
        assertEquals(0, port.open(PORT), port.lastFailure());
        byte[] data = bytes(text);
        assertEquals(data.length, port.write(PORT, data, data.length));
        assertEquals(0, port.close(PORT), port.lastFailure());
    }

    private static byte[] bytes(String text) {
        return text.getBytes(StandardCharsets.US_ASCII);
    }
}
