package zt7310.tool.cli;

import zt7310.tool.common.Gbk;
import zt7310.tool.common.Width;

/**
 * One print request, written "COMMAND | TEXT": the keywords before the first '|', the text
 * after it, taken as it stands but for the one space that follows the '|'. Without a '|'
 * the request has only a command. Both go to the driver as GBK bytes; a '$' in the text is
 * left for the driver to replace.
 */
public final class Request {
    public final String command;
    public final String text;
    /** The most columns {@link #oneLine} takes. */
    private static final int ONE_LINE = 100;

    /** Where it was written, for messages: "line 12", "request 2". */
    public final String origin;

    public Request(String command, String text, String origin) {
        this.command = command;
        this.text = text;
        this.origin = origin;
    }

    public static Request parse(String written, String origin) {
        int bar = written.indexOf('|');
        if (bar < 0) return new Request(written.strip(), "", origin);
        String text = written.substring(bar + 1);
        return new Request(written.substring(0, bar).strip(), text.startsWith(" ") ? text.substring(1) : text, origin);
    }

    /** Fails, as sending it would, when the command or the text cannot be written in GBK. */
    public void check() {
        commandBytes();
        textBytes();
    }

    public byte[] commandBytes() {
        return Gbk.encode(command, "the command of " + origin);
    }

    public byte[] textBytes() {
        return Gbk.encode(text, "the text of " + origin);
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
                String command = i < this.command.length() ? "a command of " + commandBytes().length + " bytes and " : "";
                return whole.substring(0, i) + "... (" + command + "a text of " + textBytes().length + " bytes)";
            }
            i += Character.charCount(c);
        }
        return whole;
    }

    @Override public String toString() {
        return text.isEmpty() ? command : command + " | " + text;
    }
}
