package zt7310.tool.port;

import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.io.IOException;
import java.util.Arrays;
import java.util.function.Consumer;
import java.util.function.Supplier;
import zt7310.tool.common.Failure;
import zt7310.tool.common.Gbk;
import zt7310.tool.driver.Console;

/**
 * The port object the tool hands the driver: it shows its calls, hands each write to
 * whoever reads the run's bytes, passes the bytes to the output, answers open and close
 * from the script, and the status from the script or the printer line.
 * The output stays open from the first open to the end of the run, so requests after a
 * PAUSE (which closes the port) still reach it.
 */
public final class ToolPort implements Zt7310Port {
    private final Output output;
    private final StatusScript status;
    private final StatusSource answers;
    private final Transcript transcript;
    private final Consumer<byte[]> written;
    private long writes;
    private long bytesReceived;
    private boolean open;
    private String openFailure;
    private long bytesWritten;
    private int closes;
    private int lastCloseAnswer;
    private boolean capturing;
    /** A write to the output failed: nothing can be vouched for any more. What it said, or null. */
    private String writeFailure;

    /**
     * answers: the status questions' (the script, or the output when it is a printer line);
     * written: takes each write's bytes as it is made, before they go to the output.
     */
    public ToolPort(Output output, StatusScript status, StatusSource answers, Transcript transcript,
            Consumer<byte[]> written) {
        this.output = output;
        this.status = status;
        this.answers = answers;
        this.transcript = transcript;
        this.written = written;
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
            transcript.detail("  open port " + port + " -> " + answer + " (status script)");
            return (byte) answer;
        }
        if (!open) {
            try {
                output.open();
                open = true;
            } catch (IOException e) {
                openFailure = "cannot open " + output.describe() + ": " + Failure.reason(e);
                transcript.detail("  open port " + port + " -> -1 (" + openFailure + ")");
                return -1;
            }
        }
        transcript.detail("  open port " + port + " -> 0 (" + output.describe() + ")");
        return 0;
    }

    @Override public int close(byte port) {
        // On the pause path the driver has just written the text to standard output.
        showConsole("PAUSE: the text went to the console, not to the printer: ");
        closes++;
        lastCloseAnswer = status.closeAnswer();
        transcript.detail("  close port " + port + " -> " + lastCloseAnswer
                + (lastCloseAnswer < 0 ? " (status script)" : ""));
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
        writes++;
        bytesReceived += bytes.length;
        written.accept(bytes);
        if (!open) return bytes.length;
        try {
            output.write(bytes);
        } catch (IOException e) {
            writeFailure = "cannot write to " + output.describe() + ": " + Failure.reason(e) + "; " + written();
            throw new PortFailure(writeFailure);
        }
        bytesWritten += bytes.length;
        return bytes.length;
    }

    @Override public int getPTermsStatus(byte port, int query) {
        int answer = answers.answer(query);
        transcript.detail("  status " + query + " -> " + answer + " (" + answers.explain(query, answer) + ")");
        return answer;
    }

    /**
     * Runs a call of the driver with its console output captured, and shows that output
     * (GBK) readable; the transcript holds its lines back meanwhile.
     */
    public <T> T capturingConsole(Supplier<T> call, String shownAs) {
        transcript.hold();
        capturing = Console.begin();
        try {
            return call.get();
        } finally {
            showConsole(shownAs);
            transcript.release();
        }
    }

    private void showConsole(String shownAs) {
        if (!capturing) return;
        capturing = false;
        byte[] text = Console.end();
        if (text.length > 0) transcript.line("  " + shownAs + "\"" + Gbk.show(text) + "\"");
    }

    /** Why the output could not be opened, or null. */
    public String openFailure() {
        return openFailure;
    }

    /** How many times the driver has closed the port, and its last answer. */
    public int closes() {
        return closes;
    }

    public int lastCloseAnswer() {
        return lastCloseAnswer;
    }

    /** How many writes the driver made, and their bytes. */
    public long writes() {
        return writes;
    }

    public long bytesReceived() {
        return bytesReceived;
    }

    /** "N bytes written": what the output took, for messages. */
    public String written() {
        return bytesWritten + (bytesWritten == 1 ? " byte" : " bytes") + " written";
    }

    /**
     * Closes the output at the end of the run; says how far delivery is confirmed, or
     * throws a PortFailure when it is not: one that carries the printer line's outcome
     * when the line did not confirm the job (after a failed write, with that write's
     * failure).
     */
    public String finish() {
        if (!open) return null;
        open = false;
        try {
            String delivery = output.close();
            return writeFailure != null ? null : delivery;
        } catch (DeliveryUnconfirmed e) {
            String what = writeFailure != null ? writeFailure : output.describe() + ": " + e.getMessage() + "; " + written();
            throw new PortFailure(what + "; " + LineOutcome.words(e.result), e.result);
        } catch (IOException e) {
            if (writeFailure != null) return null;
            throw new PortFailure("cannot close " + output.describe() + ": " + Failure.reason(e) + "; " + written());
        }
    }
}
