package zt7310.tool.driver;

/**
 * What the libraries write to standard output: the text of a request with PAUSE, and the
 * line of a section that cannot be loaded, both GBK bytes. While capturing, standard output
 * goes to a temporary file, so nothing else may be written to it until {@link #end}.
 */
public final class Console {
    static {
        System.loadLibrary("Zt7310Inspect");
    }

    private Console() {}

    /** Starts capturing; false when standard output cannot be redirected (then nothing is captured). */
    public static native boolean begin();

    /** Ends the capture and returns what was written meanwhile (empty when none runs). */
    public static native byte[] end();
}
