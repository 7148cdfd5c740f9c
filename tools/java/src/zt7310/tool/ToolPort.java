package zt7310.tool;

import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The port object the tool hands the driver: it shows every call, keeps every write for
 * the preview, passes the bytes to the output, and answers the status from the script.
 * The output stays open from the first open to the end of the run, so requests after a
 * PAUSE (which closes the port) still reach it.
 */
final class ToolPort implements Zt7310Port {
    private final Output output;
    private final StatusScript status;
    private final Transcript transcript;
    private final PrinterReader reader;
    private final List<byte[]> received = new ArrayList<>();
    private boolean open;
    private String openFailure;
    private int closes;
    private int lastCloseAnswer;
    private boolean consoleText;

    ToolPort(Output output, StatusScript status, Transcript transcript, PrinterReader reader) {
        this.output = output;
        this.status = status;
        this.transcript = transcript;
        this.reader = reader;
    }

    @Override public int getVersion(byte[] buffer) {
        return 0;
    }

    @Override public int getInformation(byte[] buffer) {
        return 0;
    }

    @Override public byte open(byte port) {
        int answer = status.openAnswer();
        if (answer < 0) {
            transcript.port("open port " + port + " -> " + answer + " (status script)");
            return (byte) answer;
        }
        if (!open) {
            try {
                output.open();
                open = true;
            } catch (IOException e) {
                openFailure = "cannot open " + output.describe() + ": " + Failure.reason(e);
                transcript.port("open port " + port + " -> -1 (" + openFailure + ")");
                return -1;
            }
        }
        transcript.port("open port " + port + " -> 0 (" + output.describe() + ")");
        return 0;
    }

    @Override public int close(byte port) {
        if (consoleText) {
            // After PAUSE the driver has just written the text to standard output, with no line end.
            transcript.line("");
            consoleText = false;
        }
        closes++;
        lastCloseAnswer = status.closeAnswer();
        transcript.port("close port " + port + " -> " + lastCloseAnswer + (lastCloseAnswer < 0 ? " (status script)" : ""));
        return lastCloseAnswer;
    }

    @Override public int clear(byte port) {
        return 0;
    }

    @Override public int read(byte port, byte[] buffer, int offset, int length) {
        return 0;
    }

    @Override public int write(byte port, byte[] data, int length) {
        byte[] bytes = Arrays.copyOf(data, Math.min(length, data.length));
        received.add(bytes);
        transcript.write(bytes, reader.read(bytes));
        try {
            if (open) output.write(bytes);
        } catch (IOException e) {
            throw new PortFailure("cannot write to " + output.describe() + ": " + Failure.reason(e));
        }
        return bytes.length;
    }

    @Override public int getPTermsStatus(byte port, int query) {
        int answer = status.answer(query);
        transcript.port("status " + query + " -> " + answer + " (" + status.explain(query, answer) + ")");
        return answer;
    }

    /** Set before a request with PAUSE: the driver writes its text to the console before it closes the port. */
    void expectConsoleText(boolean expected) {
        consoleText = expected;
    }

    /** Why the output could not be opened, or null. */
    String openFailure() {
        return openFailure;
    }

    /** How many times the driver has closed the port, and its last answer. */
    int closes() {
        return closes;
    }

    int lastCloseAnswer() {
        return lastCloseAnswer;
    }

    /** Every write so far, in order. */
    List<byte[]> received() {
        return received;
    }

    /** Closes the output at the end of the run. */
    void finish() {
        if (!open) return;
        open = false;
        try {
            output.close();
        } catch (IOException e) {
            throw ToolError.unusable("cannot close " + output.describe() + ": " + Failure.reason(e));
        }
    }
}
