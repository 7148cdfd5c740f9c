package zt7310.tool.driver;

/** The result codes of execute, in the interpreter's words. */
public final class Results {
    private Results() {}

    /**
     * paused: the pause path was taken, so a negative result is the port's close answer;
     * closeAnswer is that answer.
     */
    public static String meaning(int result, boolean paused, int closeAnswer) {
        if (paused && result < 0 && result == closeAnswer) return "the port's close answered " + result + " after PAUSE";
        String meaning = Inspector.resultMeaning(result);
        return meaning != null ? meaning : "a result the driver does not give for this request";
    }
}
