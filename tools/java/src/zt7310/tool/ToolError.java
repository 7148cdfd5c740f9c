package zt7310.tool;

/** A failure the user can act on: reported as one line, and the tool exits with its status. */
final class ToolError extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /** Exit status for input that cannot be used: a file, section, option or output. */
    static final int UNUSABLE = 2;

    final int status;

    ToolError(int status, String message) {
        super(message, null, false, false);
        this.status = status;
    }

    static ToolError unusable(String message) {
        return new ToolError(UNUSABLE, message);
    }
}
