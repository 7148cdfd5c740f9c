package zt7310.tool.port;

import java.util.Locale;
import zt7310.tool.common.ToolError;

/**
 * How the port answers the printer status and its open and close, so that INIT, INP and
 * PAUSE can be tried without a printer. Statements, separated by ';' or line ends:
 * "paper after N" (the paper question answers -1 to its first N polls), "not ready" (the
 * question before initialisation answers -1), "open fails [N]", "close fails [N]" (the
 * answer N, -1 when left out), "device" (the printer line answers the status questions
 * itself). Without a script every answer is 0.
 */
public final class StatusScript implements StatusSource {
    public static final int QUERY_INIT = 101;
    public static final int QUERY_PAPER = 100;
    private static final int MAX_POLLS = 1000;
    private static final String FORMS = "paper after N, not ready, open fails [N], close fails [N], device";

    private int paperAfter;
    private boolean notReady;
    private int openAnswer;
    private int closeAnswer;
    private int paperPolls;
    private boolean fromDevice;

    public static StatusScript parse(String script) {
        StatusScript status = new StatusScript();
        if (script == null) return status;
        for (String statement : script.split("[;\n]")) {
            String[] words = statement.trim().toLowerCase(Locale.ROOT).split("\\s+");
            if (words.length == 1 && words[0].isEmpty()) continue;
            boolean fails = (words.length == 2 || words.length == 3) && words[1].equals("fails");
            if (words.length == 3 && words[0].equals("paper") && words[1].equals("after")) {
                status.paperAfter = number(words[2], 0, MAX_POLLS, statement);
            } else if (words.length == 2 && words[0].equals("not") && words[1].equals("ready")) {
                status.notReady = true;
            } else if (words.length == 1 && words[0].equals("device")) {
                status.fromDevice = true;
            } else if (fails && words[0].equals("open")) {
                status.openAnswer = words.length == 3 ? number(words[2], Byte.MIN_VALUE, -1, statement) : -1;
            } else if (fails && words[0].equals("close")) {
                status.closeAnswer = words.length == 3 ? number(words[2], Integer.MIN_VALUE, -1, statement) : -1;
            } else {
                throw ToolError.unusable("bad status statement \"" + statement.trim() + "\" (expected " + FORMS + ")");
            }
        }
        if (status.fromDevice && (status.notReady || status.paperAfter > 0)) {
            throw ToolError.unusable("the status comes from the device or from the script, not both: \"" + script.trim()
                    + "\"");
        }
        return status;
    }

    /** The printer line answers the status questions ("device"). */
    public boolean fromDevice() {
        return fromDevice;
    }

    private static int number(String word, int min, int max, String statement) {
        try {
            int value = Integer.parseInt(word);
            if (value >= min && value <= max) return value;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw ToolError.unusable("bad number in status statement \"" + statement.trim() + "\" (" + min + " to " + max + ")");
    }

    /** The answer to a status question. */
    @Override public int answer(int query) {
        if (query == QUERY_INIT) return notReady ? -1 : 0;
        if (query == QUERY_PAPER) return ++paperPolls <= paperAfter ? -1 : 0;
        return 0;
    }

    /** A few words on an answer just given, for the transcript. */
    @Override public String explain(int query, int answer) {
        if (query == QUERY_INIT) return answer < 0 ? "not ready" : "ready";
        if (query == QUERY_PAPER) {
            return answer < 0 ? "no paper (poll " + paperPolls + " of " + paperAfter + " without)" : "paper in";
        }
        return "ready";
    }

    public int openAnswer() {
        return openAnswer;
    }

    public int closeAnswer() {
        return closeAnswer;
    }
}
