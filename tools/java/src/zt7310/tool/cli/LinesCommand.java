package zt7310.tool.cli;

import com.vemo.qz.qzm.ui.device.Zt7310LineInfo;
import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import picocli.CommandLine.Command;
import picocli.CommandLine.Option;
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

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) {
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
        if (json) {
            printJson(lines, out);
        } else {
            printTable(lines, out);
        }
        if (queuesFailed != null) throw ToolError.unusable(queuesFailed);
        return 0;
    }

    private static void printTable(List<Zt7310LineInfo> lines, PrintStream out) {
        if (lines.isEmpty()) {
            out.println("no printer lines found");
            return;
        }
        List<String[]> rows = new ArrayList<>();
        rows.add(HEADINGS);
        boolean serial = false;
        for (Zt7310LineInfo line : lines) {
            serial |= line.kind() == com.vemo.qz.qzm.ui.device.Zt7310LineAddress.Kind.SERIAL;
            String name = line.maker() != null ? line.maker() + " " + nonNull(line.model())
                    : line.manufacturer() != null || line.product() != null
                            ? (nonNull(line.manufacturer()) + " " + nonNull(line.product())).trim() : "";
            rows.add(new String[] {line.address(), nonNull(line.identityAddress()),
                line.usbVendor() == null ? "" : line.usbVendor() + ":" + line.usbProduct(), nonNull(line.serialNumber()),
                name, nonNull(line.commandSet()), state(line), nonNull(line.deviceUri())});
        }
        int[] widths = new int[HEADINGS.length];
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

    /** A queue's state: "stopped, rejecting jobs: MESSAGE". */
    private static String state(Zt7310LineInfo line) {
        String state = nonNull(line.state());
        if (Boolean.FALSE.equals(line.acceptingJobs())) state += (state.isEmpty() ? "" : ", ") + "rejecting jobs";
        if (line.stateMessage() != null) state += (state.isEmpty() ? "" : ": ") + line.stateMessage();
        return state;
    }

    private static void printJson(List<Zt7310LineInfo> lines, PrintStream out) {
        StringBuilder text = new StringBuilder("[");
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
            text.append('}');
        }
        out.println(text.append(lines.isEmpty() ? "]" : "\n]"));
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
