package zt7310.tool.cli;

import com.vemo.qz.qzm.ui.device.Zt7310LineAddress;
import com.vemo.qz.qzm.ui.device.Zt7310LineInfo;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import picocli.CommandLine.Command;
import picocli.CommandLine.Option;
import picocli.CommandLine.Parameters;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;

/** lines: the printer lines of this computer, with the addresses that open them. */
@Command(name = "lines", description = {"list this computer's printer lines (serial lines, USB and parallel printers,",
    "print queues) with the address --printer takes, by device and, for USB devices, by identity"})
final class LinesCommand implements ToolCommand {
    private static final String[] HEADINGS = {"ADDRESS", "BY IDENTITY", "USB ID", "SERIAL NUMBER", "NAME", "COMMANDS",
        "STATE", "PRINTS TO"};

    @Option(names = "--json", description = "print a JSON array, one object per line")
    boolean json;

    @Option(names = "--root", paramLabel = "DIR", description = "read sys/ and dev/ below DIR rather than / (default /)")
    String root;

    @Option(names = "--server", paramLabel = "HOST[:PORT]",
            description = "list the queues of this print server rather than this computer's spooler")
    String server;

    @Option(names = "--status", description = {"ask each line whether its printer is ready, from the line's status",
        "source (a queue's spooler, a device's status lines, a serial line's modem line or status request, a TCP",
        "port's SNMP agent or status request); a line that must be open to answer is opened and closed again",
        "without a byte sent. Listed serial lines are asked when given, with their settings, as ADDRESS"})
    boolean status;

    @Parameters(paramLabel = "ADDRESS", arity = "0..*",
            description = "with --status: more lines to ask, by address, such as tcp:HOST:9100?snmp")
    List<String> addresses = new ArrayList<>();

    /** The write timeout of a line opened to be asked: its status question waits as long. */
    private static final int STATUS_TIMEOUT_MILLIS = 3_000;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) {
        if (!addresses.isEmpty() && !status) throw ToolError.unusable("addresses are asked with --status");
        for (String address : addresses) {
            try {
                Zt7310LineAddress.parse(address);
            } catch (IllegalArgumentException e) {
                throw ToolError.unusable(e.getMessage());
            }
        }
        if (root != null && !java.nio.file.Files.isDirectory(workspace.resolve(root))) {
            throw ToolError.unusable("--root: no folder " + root);
        }
        List<Zt7310LineInfo> lines;
        try {
            lines = Zt7310LinePort.lines(root == null ? Path.of("/") : workspace.resolve(root));
        } catch (IOException e) {
            throw ToolError.unusable("cannot list the lines: " + e.getMessage());
        }
        // The devices are shown even when the spooler cannot be asked, and the run then fails.
        String queuesFailed = null;
        try {
            lines.addAll(Zt7310LinePort.queues(server == null ? "" : server));
        } catch (IOException e) {
            queuesFailed = e.getMessage();
        }
        List<String> states = new ArrayList<>();
        if (status) {
            for (Zt7310LineInfo line : lines) states.add(askStatus(line.address()));
            for (String address : addresses) states.add(askStatus(address));
        }
        if (json) {
            printJson(lines, states, addresses, out);
        } else {
            printTable(lines, states, addresses, out);
        }
        if (queuesFailed != null) throw ToolError.unusable(queuesFailed);
        return 0;
    }

    /**
     * What the line's status source says, as the port's last status words: of question 101
     * when not ready, else of question 100. A line opened to be asked is closed again, an
     * empty job.
     */
    static String askStatus(String address) {
        Zt7310LineAddress parsed;
        try {
            parsed = Zt7310LineAddress.parse(address);
        } catch (IllegalArgumentException e) {
            return "not asked: give the line's settings, such as " + address + "?9600,8N1";
        }
        boolean open = parsed.kind() != Zt7310LineAddress.Kind.QUEUE
                && !(parsed.kind() == Zt7310LineAddress.Kind.TCP && parsed.snmpCommunity() != null
                        && parsed.statusRequest() == null);
        try (Zt7310LinePort port = Zt7310LinePort.of(address).writeTimeout(STATUS_TIMEOUT_MILLIS)) {
            if (open && port.open((byte) 0) != 0) return "cannot open: " + port.lastFailure();
            String said = port.getPTermsStatus((byte) 0, 101) < 0 ? "not ready (101): " + port.lastStatus()
                    : port.getPTermsStatus((byte) 0, 100) < 0 ? "not ready (100): " + port.lastStatus()
                    : "ready: " + port.lastStatus();
            if (open) port.close((byte) 0);
            return said;
        } catch (RuntimeException e) {
            return "cannot ask: " + e.getMessage();
        }
    }

    private static void printTable(List<Zt7310LineInfo> lines, List<String> states, List<String> addresses,
            PrintStream out) {
        if (lines.isEmpty() && addresses.isEmpty()) {
            out.println("no printer lines found");
            return;
        }
        boolean asked = !states.isEmpty();
        List<String[]> rows = new ArrayList<>();
        rows.add(asked ? withStatus(HEADINGS, "STATUS") : HEADINGS);
        boolean serial = false;
        int at = 0;
        for (Zt7310LineInfo line : lines) {
            serial |= line.kind() == com.vemo.qz.qzm.ui.device.Zt7310LineAddress.Kind.SERIAL;
            String name = line.maker() != null ? line.maker() + " " + nonNull(line.model())
                    : line.manufacturer() != null || line.product() != null
                            ? (nonNull(line.manufacturer()) + " " + nonNull(line.product())).trim() : "";
            String[] row = {line.address(), nonNull(line.identityAddress()),
                line.usbVendor() == null ? "" : line.usbVendor() + ":" + line.usbProduct(), nonNull(line.serialNumber()),
                name, nonNull(line.commandSet()), state(line), nonNull(line.deviceUri())};
            rows.add(asked ? withStatus(row, states.get(at++)) : row);
        }
        for (String address : addresses) {
            String[] row = new String[HEADINGS.length];
            java.util.Arrays.fill(row, "");
            row[0] = address;
            rows.add(withStatus(row, states.get(at++)));
        }
        int[] widths = new int[rows.get(0).length];
        for (String[] row : rows) {
            for (int i = 0; i < row.length; i++) widths[i] = Math.max(widths[i], row[i].length());
        }
        for (String[] row : rows) {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < row.length; i++) {
                text.append(row[i]);
                if (i < row.length - 1) text.append(" ".repeat(widths[i] - row[i].length() + 2));
            }
            out.println(text.toString().stripTrailing());
        }
        if (serial) out.println("serial lines: add the settings to the address, such as ?9600,8N1");
    }

    private static String[] withStatus(String[] row, String status) {
        String[] longer = java.util.Arrays.copyOf(row, row.length + 1);
        longer[row.length] = status;
        return longer;
    }

    /** A queue's state: "stopped, rejecting jobs: MESSAGE". */
    private static String state(Zt7310LineInfo line) {
        String state = nonNull(line.state());
        if (Boolean.FALSE.equals(line.acceptingJobs())) state += (state.isEmpty() ? "" : ", ") + "rejecting jobs";
        if (line.stateMessage() != null) state += (state.isEmpty() ? "" : ": ") + line.stateMessage();
        return state;
    }

    private static void printJson(List<Zt7310LineInfo> lines, List<String> states, List<String> addresses,
            PrintStream out) {
        StringBuilder text = new StringBuilder("[");
        int at = 0;
        for (Zt7310LineInfo line : lines) {
            if (text.length() > 1) text.append(',');
            text.append("\n  {");
            field(text, "kind", line.kind().name().toLowerCase(java.util.Locale.ROOT), true);
            field(text, "address", line.address(), false);
            field(text, "identityAddress", line.identityAddress(), false);
            field(text, "device", line.device(), false);
            field(text, "usbVendor", line.usbVendor(), false);
            field(text, "usbProduct", line.usbProduct(), false);
            field(text, "serialNumber", line.serialNumber(), false);
            field(text, "manufacturer", line.manufacturer(), false);
            field(text, "product", line.product(), false);
            field(text, "deviceId", line.deviceId(), false);
            field(text, "maker", line.maker(), false);
            field(text, "model", line.model(), false);
            field(text, "commandSet", line.commandSet(), false);
            field(text, "state", line.state(), false);
            field(text, "stateMessage", line.stateMessage(), false);
            text.append(", \"acceptingJobs\": ").append(line.acceptingJobs());
            field(text, "deviceUri", line.deviceUri(), false);
            if (!states.isEmpty()) field(text, "status", states.get(at++), false);
            text.append('}');
        }
        for (String address : addresses) {
            if (text.length() > 1) text.append(',');
            text.append("\n  {");
            field(text, "address", address, true);
            field(text, "status", states.get(at++), false);
            text.append('}');
        }
        out.println(text.append(lines.isEmpty() && addresses.isEmpty() ? "]" : "\n]"));
    }

    private static void field(StringBuilder text, String name, String value, boolean first) {
        if (!first) text.append(", ");
        text.append('"').append(name).append("\": ");
        if (value == null) {
            text.append("null");
            return;
        }
        text.append('"');
        for (char c : value.toCharArray()) {
            if (c == '"' || c == '\\') text.append('\\').append(c);
            else if (c < 0x20) text.append(String.format("\\u%04x", (int) c));
            else text.append(c);
        }
        text.append('"');
    }

    private static String nonNull(String text) {
        return text == null ? "" : text;
    }
}
