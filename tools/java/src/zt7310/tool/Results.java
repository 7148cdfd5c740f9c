package zt7310.tool;

/** The result codes of execute, in words. */
final class Results {
    private Results() {}

    /**
     * closedWith: the port's close answer when the driver closed the port during the
     * request (after PAUSE the result is that answer when negative), else null.
     */
    static String meaning(int result, Integer closedWith) {
        if (result == 0) return "done";
        if (closedWith != null && closedWith == result) return "the port's close answered " + result + " after PAUSE";
        switch (result) {
            case -1: return "INIT: the printer answered its first status question with not ready";
            case -2: return "a keyword that takes a number came last";
            case -3: return "a number holds a non-digit or is out of range";
            default: return "the port's close answered " + result + " after PAUSE";
        }
    }
}
