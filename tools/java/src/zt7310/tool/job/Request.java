package zt7310.tool.job;

import zt7310.tool.common.Gbk;
import zt7310.tool.common.Width;

/**
 * One print request, written "COMMAND | TEXT": the keywords before the first '|', the text
 * after it, taken as it stands but for the one space that follows the '|'. Without a '|'
 * the request has only a command. Both are encoded once, as the GBK bytes the driver gets;
 * a '$' in the text is left for the driver to replace.
 */
public final class Request {
    /** The most columns {@link #oneLine} takes. */
    private static final int ONE_LINE = 100;

    public final String command;
    public final String text;
    /** Where it was written, for messages: "line 12", "request 2". */
    public final String origin;
    private final byte[] commandBytes;
    private final byte[] textBytes;

    /** Fails, as sending it would, when the command or the text cannot be written in GBK. */
    public Request(String command, String text, String origin) {
        this.command = command;
        this.text = text;
        this.origin = origin;
        // The requests of a job are many: their names for a message are made only for a message.
        commandBytes = Gbk.encode(command, () -> "the command of " + origin);
        textBytes = Gbk.encode(text, () -> "the text of " + origin);
    }

    public static Request parse(String written, String origin) {
        int bar = written.indexOf('|');
        if (bar < 0) return new Request(written.strip(), "", origin);
        int text = written.startsWith(" ", bar + 1) ? bar + 2 : bar + 1;
        return new Request(written.substring(0, bar).strip(), written.substring(text), origin);
    }

    /** The command's bytes; the caller does not change them. */
    byte[] commandBytes() {
        return commandBytes;
    }

    /** The text's bytes; the caller does not change them. */
    byte[] textBytes() {
        return textBytes;
    }

    /**
     * The request on one line of at most ONE_LINE columns: a longer one, or one that holds
     * a line break or another control character, is cut there, and its length told.
     */
    public String oneLine() {
        String whole = toString();
        int columns = 0;
        for (int i = 0; i < whole.length();) {
            int c = whole.codePointAt(i);
            columns += Width.wide(c) ? 2 : 1;
            if (Character.isISOControl(c) || columns > ONE_LINE) {
                String command = i < this.command.length() ? "a command of " + commandBytes.length + " bytes and " : "";
                return whole.substring(0, i) + "... (" + command + "a text of " + textBytes.length + " bytes)";
            }
            i += Character.charCount(c);
        }
        return whole;
    }

    @Override public String toString() {
        return text.isEmpty() ? command : command + " | " + text;
    }
}
