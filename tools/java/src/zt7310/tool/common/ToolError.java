package zt7310.tool.common;

/** A failure the user can act on: reported as one line, and the tool exits with its status. */
public final class ToolError extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /** Exit status for input that cannot be used: a file, section, option or output. */
    public static final int UNUSABLE = 2;

    public final int status;
    /** A command line the tool cannot take: the usage follows the line. */
    public final boolean usage;

    private ToolError(int status, String message, boolean usage) {
        super(message, null, false, false);
        this.status = status;
        this.usage = usage;
    }

    public static ToolError unusable(String message) {
        return new ToolError(UNUSABLE, message, false);
    }

    /** A wrong command line: an unknown command or option, a missing value or argument. */
    public static ToolError usage(String message) {
        return new ToolError(UNUSABLE, message, true);
    }
}
