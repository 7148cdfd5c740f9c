package zt7310.tool.port;

/**
 * Thrown by the port when its output fails. The driver stops the request at once and the
 * exception reaches the tool through execute, as it would reach a desk application.
 */
public final class PortFailure extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public PortFailure(String message) {
        super(message, null, false, false);
    }
}
