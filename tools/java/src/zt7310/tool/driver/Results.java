package zt7310.tool.driver;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/** The result codes of execute, in the interpreter's words. */
public final class Results {
    /** The interpreter's words for each code asked so far: a code's words never change, and most requests give the same code. */
    private static final Map<Integer, String> MEANINGS = new ConcurrentHashMap<>();

    private Results() {}

    /**
     * paused: the pause path was taken, so a negative result is the port's close answer;
     * closeAnswer is that answer.
     */
    public static String meaning(int result, boolean paused, int closeAnswer) {
        if (paused && result < 0 && result == closeAnswer) return "the port's close answered " + result + " after PAUSE";
        String meaning = MEANINGS.computeIfAbsent(result, Inspector::resultMeaning);
        return meaning != null ? meaning : "a result the driver does not give for this request";
    }
}
