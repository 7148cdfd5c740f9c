package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import com.vemo.qz.qzm.ui.device.jvmtest.Bytes;
import com.vemo.qz.qzm.ui.device.jvmtest.ConfigFile;
import com.vemo.qz.qzm.ui.device.jvmtest.Driver;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Zt7310LinePort.printer on what a test machine has: a file standing for the device. */
class PrinterLineTest {
    private static final Driver driver = new Driver();

    @TempDir Path folder;
    private Zt7310LinePort port;

    @BeforeAll
    static void loadSequences() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        driver.load("TEST");
    }

    @AfterEach
    void stop() {
        driver.native_.release();
        if (port != null) port.close();
    }

    @Test
    void aJobIsAppendedToTheDeviceAndItsStatusCannotBeTold() throws Exception {
        Path device = Files.write(folder.resolve("lp0"), Bytes.ascii("before"));
        port = Zt7310LinePort.printer(device.toString());
        assertEquals("printer device " + device, port.toString());
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        assertEquals(0, driver.native_.deviceOpen());
        assertEquals(0, driver.run("INP BOLDFONT", "A\nB"));
        assertEquals(0, driver.native_.deviceClose());
        assertEquals("the device cannot tell its status (Inappropriate ioctl for device): answered ready",
                port.lastStatus());
        assertEquals("62 65 66 6F 72 65 1B 45 41 0A 42", Bytes.hex(Files.readAllBytes(device)));
        assertEquals(5, port.bytesTaken());
    }

    @Test
    void aMissingDeviceFailsTheOpenAndIsNotCreated() {
        Path device = folder.resolve("lp9");
        port = Zt7310LinePort.printer(device.toString());
        assertEquals(0, driver.native_.initialize(port, (byte) 0, 0));
        assertEquals(-1, driver.native_.deviceOpen());
        assertEquals("No such file or directory", port.lastFailure());
        assertFalse(Files.exists(device));
    }
}
