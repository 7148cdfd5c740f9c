package zt7310.bench;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * readCfg of the last section of files of growing length, against a plain line-by-line
 * read of the same file. Each load is checked to have taken that section's sequences.
 */
final class ReadCfgBench {
    static final int[] LINE_COUNTS = {1_000, 10_000, 100_000};
    static final String SECTION = "LAST";

    static final class Row {
        final int lines;
        final Summary loadNanos;
        final Summary plainNanos;
        final Summary overPlain;

        Row(int lines, double[][] nanos) {
            this.lines = lines;
            this.loadNanos = Summary.of(nanos[0]);
            this.plainNanos = Summary.of(nanos[1]);
            this.overPlain = Summary.of(Alternation.ratios(nanos[0], nanos[1]));
        }
    }

    private final Zt7310 driver = new Zt7310();
    private final Floor floor = new Floor();
    private final Settings settings;

    ReadCfgBench(Settings settings) {
        this.settings = settings;
    }

    List<Row> run() throws IOException {
        List<Row> rows = new ArrayList<>();
        byte[] section = SECTION.getBytes(StandardCharsets.US_ASCII);
        byte[] path = ConfigFiles.PATH.toString().getBytes(StandardCharsets.UTF_8);
        for (int lines : LINE_COUNTS) {
            String marker = Integer.toString(lines);
            ConfigFiles.writeLines(lines, SECTION, marker);
            checkLoad(section, marker);
            int read = floor.readLines(path);
            if (read != lines) throw new IllegalStateException("the plain read found " + read + " lines, not " + lines);

            Arm[] arms = {new LoadArm(driver, section), new PlainReadArm(floor, path, lines)};
            Alternation.warmUp(arms, settings.warmUpNanos);
            int batch = Alternation.batchSize(arms[0], settings.readBatchNanos);
            rows.add(new Row(lines, Alternation.measure(arms, batch, settings.readRounds)));
        }
        return rows;
    }

    /** The section's own bold sequence ends in the digits of marker; BOLDFONT must send it. */
    private void checkLoad(byte[] section, String marker) {
        RecordingPort port = new RecordingPort();
        driver.initialize(port, ExecuteBench.PORT_CODE, 0);
        driver.readCfg(section);
        driver.execute("BOLDFONT".getBytes(StandardCharsets.US_ASCII), new byte[0], 0, null, null);
        byte[] expected = ("\u001bE" + marker).getBytes(StandardCharsets.US_ASCII);
        if (port.writes.size() != 1 || !Arrays.equals(port.writes.get(0), expected)) {
            throw new IllegalStateException("readCfg did not load the last section of " + marker + " lines");
        }
    }

    private static final class LoadArm extends Arm {
        private final Zt7310 driver;
        private final byte[] section;

        LoadArm(Zt7310 driver, byte[] section) {
            super("readCfg");
            this.driver = driver;
            this.section = section;
        }

        @Override
        long run(int times) {
            long answers = 0;
            for (int i = 0; i < times; i++) answers += driver.readCfg(section);
            return answers;
        }

        @Override
        long expected(int times) {
            return 0;
        }
    }

    private static final class PlainReadArm extends Arm {
        private final Floor floor;
        private final byte[] path;
        private final long lines;

        PlainReadArm(Floor floor, byte[] path, int lines) {
            super("plain read");
            this.floor = floor;
            this.path = path;
            this.lines = lines;
        }

        @Override
        long run(int times) {
            long answers = 0;
            for (int i = 0; i < times; i++) answers += floor.readLines(path);
            return answers;
        }

        @Override
        long expected(int times) {
            return lines * times;
        }
    }
}
