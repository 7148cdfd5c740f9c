package zt7310.bench;

import com.vemo.qz.qzm.ui.device.Zt7310;
import java.util.ArrayList;
import java.util.List;

/**
 * execute against its floor and against a pure-Java writer of the same bytes, per
 * representative request. Before timing, each request's writes are recorded and the floor
 * and the Java writer are checked to make exactly those writes.
 */
final class ExecuteBench {
    static final byte PORT_CODE = 0;    // port 1
    static final byte PORT_NUMBER = 1;

    static final class Row {
        final Request request;
        final Plan plan;
        final Summary executeNanos;
        final Summary floorNanos;
        final Summary javaNanos;
        final Summary overFloor;
        final Summary overJava;

        Row(Request request, Plan plan, double[][] nanos) {
            this.request = request;
            this.plan = plan;
            this.executeNanos = Summary.of(nanos[0]);
            this.floorNanos = Summary.of(nanos[1]);
            this.javaNanos = Summary.of(nanos[2]);
            this.overFloor = Summary.of(Alternation.ratios(nanos[0], nanos[1]));
            this.overJava = Summary.of(Alternation.ratios(nanos[0], nanos[2]));
        }
    }

    private final Zt7310 driver = new Zt7310();
    private final Floor floor = new Floor();
    private final Settings settings;

    ExecuteBench(Settings settings) {
        this.settings = settings;
    }

    List<Row> run(String section) {
        bind(new RecordingPort());
        int loaded = driver.readCfg(section.getBytes(ConfigFiles.GBK));
        if (loaded != 0) throw new IllegalStateException("readCfg answered " + loaded);
        List<Row> rows = new ArrayList<>();
        boolean first = true;
        for (Request request : Requests.all()) {
            if (!request.name.contains(settings.only)) continue;
            rows.add(measure(request, first ? settings.firstWarmUpNanos : settings.warmUpNanos));
            first = false;
        }
        return rows;
    }

    private void bind(Object port) {
        int bound = driver.initialize(port, PORT_CODE, 0);
        if (bound != 0) throw new IllegalStateException("initialize answered " + bound);
        floor.bind(port, PORT_NUMBER);
    }

    private Row measure(Request request, long warmUpNanos) {
        Plan plan = recordPlan(request);
        checkFloorAndWriter(request, plan);

        NoOpPort port = new NoOpPort();
        bind(port);
        floor.setPlan(plan.joinedBytes(), plan.lengths());
        JavaWriter writer = new JavaWriter(port, PORT_NUMBER, plan);
        Arm[] arms = {new ExecuteArm(driver, request), new FloorArm(floor, request), new JavaArm(writer, plan)};
        Alternation.warmUp(arms, warmUpNanos);
        int batch = Alternation.batchSize(arms[0], settings.batchNanos);
        return new Row(request, plan, Alternation.measure(arms, batch, settings.rounds));
    }

    /** What execute writes for the request; it must write the same every time it runs. */
    private Plan recordPlan(Request request) {
        RecordingPort port = new RecordingPort();
        bind(port);
        Plan plan = null;
        for (int run = 0; run < 3; run++) {
            int result = driver.execute(request.command, request.text, 0, null, null);
            if (result != 0) throw new IllegalStateException(request.name + ": execute answered " + result);
            if (port.otherCalls != 0) throw new IllegalStateException(request.name + ": calls other than write");
            if (plan == null) {
                plan = new Plan(port.writes);
            } else if (!plan.sameAs(port.writes)) {
                throw new IllegalStateException(request.name + ": the writes differ from one run to the next");
            }
            port.writes.clear();
        }
        return plan;
    }

    private void checkFloorAndWriter(Request request, Plan plan) {
        RecordingPort port = new RecordingPort();
        bind(port);
        floor.setPlan(plan.joinedBytes(), plan.lengths());
        if (floor.execute(request.command, request.text, 0, null, null) != 0 || !plan.sameAs(port.writes)) {
            throw new IllegalStateException(request.name + ": the floor does not make the writes of execute");
        }
        port.writes.clear();
        new JavaWriter(port, PORT_NUMBER, plan).write();
        if (!plan.sameAs(port.writes)) {
            throw new IllegalStateException(request.name + ": the Java writer does not make the writes of execute");
        }
    }

    private static final class ExecuteArm extends Arm {
        private final Zt7310 driver;
        private final byte[] command;
        private final byte[] text;

        ExecuteArm(Zt7310 driver, Request request) {
            super("execute");
            this.driver = driver;
            this.command = request.command;
            this.text = request.text;
        }

        @Override
        long run(int times) {
            long answers = 0;
            for (int i = 0; i < times; i++) answers += driver.execute(command, text, 0, null, null);
            return answers;
        }

        @Override
        long expected(int times) {
            return 0;
        }
    }

    private static final class FloorArm extends Arm {
        private final Floor floor;
        private final byte[] command;
        private final byte[] text;

        FloorArm(Floor floor, Request request) {
            super("floor");
            this.floor = floor;
            this.command = request.command;
            this.text = request.text;
        }

        @Override
        long run(int times) {
            long answers = 0;
            for (int i = 0; i < times; i++) answers += floor.execute(command, text, 0, null, null);
            return answers;
        }

        @Override
        long expected(int times) {
            return 0;
        }
    }

    private static final class JavaArm extends Arm {
        private final JavaWriter writer;
        private final long bytesPerRequest;

        JavaArm(JavaWriter writer, Plan plan) {
            super("Java writer");
            this.writer = writer;
            this.bytesPerRequest = plan.byteCount();
        }

        @Override
        long run(int times) {
            long answers = 0;
            for (int i = 0; i < times; i++) answers += writer.write();
            return answers;
        }

        @Override
        long expected(int times) {
            return bytesPerRequest * times;  // the port answers each write with its length
        }
    }
}
