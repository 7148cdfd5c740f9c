package com.vemo.qz.qzm.ui.device.jvmtest;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * A whole page laid out by several requests in a row: the line and column counters carry
 * from one request to the next. Runs in a JVM of its own, so the counters start at 0 and
 * there is no paging until PAGELEN.
 */
class PageTest {
    private static final class Step {
        final String command;
        final String text;
        final List<String> writes;

        Step(String command, String text, String... writes) {
            this.command = command;
            this.text = text;
            this.writes = Arrays.asList(writes);
        }
    }

    @Test
    void aPageOfRequestsSendsEveryWriteInOrder() throws Exception {
        ConfigFile.write(ConfigFile.STANDARD);
        Driver driver = new Driver();
        RecordingPort port = driver.bind();
        driver.load("TEST");

        Step[] page = {
            // No paging yet: FF is a plain line feed.
            new Step("FF", "", "0A"),
            new Step("PAGELEN 10 ABSROW 2 ABSCOL 5 BOLDFONT", "TITLE",
                    "0D", "0A", "20 20 20 20", "1B 45", "54 49 54 4C 45"),
            new Step("NOBOLDFONT ABSROW 4 ABSCOL 3", "$12",
                    "1B 46", "0D", "0A", "0A", "20 20", "A3 A4 31 32"),
            // Column 6 after the amount: 13 spaces reach column 20.
            new Step("ABSCOL 20", "X", "20 20 20 20 20 20 20 20 20 20 20 20 20", "58"),
            new Step("ABSCOL 7", "Y", "59"),
            // One line up, overprinting.
            new Step("ABSROW 3", "up", "1B 76", "0D", "8A 00", "1B 66", "75 70"),
            // Line feeds do not move the line counter.
            new Step("LF LF", "", "0A", "0A"),
            new Step("ABSROW 10", "end", "0D", "0A", "0A", "0A", "0A", "0A", "0A", "0A", "65 6E 64"),
            // On the last line of the page a line feed ejects.
            new Step("LF", "", "0C"),
            // Beyond the page: eject, then line 2 of the next page.
            new Step("ABSROW 12 RLTROW 1", "z", "0C", "0D", "0A", "0D", "0A", "7A"),
            new Step("RLTCOL 3 CR", "", "0D"),
        };
        for (Step step : page) {
            port.writes.clear();
            assertEquals(0, driver.run(step.command, step.text), step.command);
            assertEquals(step.writes, port.writtenHex(), step.command);
        }
    }
}
