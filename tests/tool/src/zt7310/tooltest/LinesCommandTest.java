package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** ./zt7310 lines on the line library's fixture tree: the table and the JSON a user reads. */
class LinesCommandTest {
    private static final Path ROOT = Tool.SOURCE.resolve("tests/line/fixtures/sysroot");

    @TempDir static Path user;

    @Test
    void tableListsEachLineWithItsAddresses() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "lines", "--root", ROOT.toString()).expect(0);
        List<String> rows = run.out.lines().toList();
        assertEquals(5, rows.size(), run.out);
        assertTrue(rows.get(0).matches("ADDRESS +BY IDENTITY +USB ID +SERIAL NUMBER +NAME +COMMANDS"), rows.get(0));
        assertEquals("serial:" + ROOT.resolve("dev/ttyS0"), rows.get(1));
        assertTrue(rows.get(2).matches(Pattern.quote("serial:" + ROOT.resolve("dev/ttyUSB0"))
                + " +serial:usb=0403:6001,serial=A9XK2QZ7 +0403:6001 +A9XK2QZ7 +FTDI FT232R USB UART"), rows.get(2));
        assertTrue(rows.get(3).matches(Pattern.quote("printer:" + ROOT.resolve("dev/usb/lp0"))
                + " +printer:usb=OKAMI/PX-24B,serial=J7Q0012345 +3f1c:0005 +J7Q0012345 +OKAMI PX-24B +ESCP,BDC"),
                rows.get(3));
        assertEquals("serial lines: add the settings to the address, such as ?9600,8N1", rows.get(4));
    }

    @Test
    void jsonHasEveryField() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "lines", "--root", ROOT.toString(), "--json").expect(0);
        assertTrue(run.out.startsWith("[\n  {\"kind\": \"serial\", \"address\": \"serial:" + ROOT.resolve("dev/ttyS0")
                + "\", \"identityAddress\": null,"), run.out);
        assertTrue(run.out.contains("\"deviceId\": \"MFG:OKAMI;CMD:ESCP,BDC;MDL:PX-24B;CLS:PRINTER;DES:OKAMI PX-24B;"
                + "SN:J7Q0012345;\", \"maker\": \"OKAMI\", \"model\": \"PX-24B\", \"commandSet\": \"ESCP,BDC\"}\n]"),
                run.out);
    }

    @Test
    void aMissingRootIsRefused() throws IOException, InterruptedException {
        Tool.Run run = Tool.run(user, "lines", "--root", "nowhere").expect(2);
        assertTrue(run.err.contains("--root: no folder nowhere"), run.err);
    }
}
