package zt7310.tool.port;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome.Result;

/**
 * Thrown by the port when its output fails. The driver stops the request at once and the
 * exception reaches the tool through execute, as it would reach a desk application. At
 * the end of the run it also carries how the printer line ended the job.
 */
public final class PortFailure extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /** How the printer line ended the job, or null when no line has said. */
    public final transient Result outcome;

    public PortFailure(String message) {
        this(message, null);
    }

    PortFailure(String message, Result outcome) {
        super(message, null, false, false);
        this.outcome = outcome;
    }
}
