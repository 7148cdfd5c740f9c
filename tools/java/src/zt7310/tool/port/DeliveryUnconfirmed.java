package zt7310.tool.port;

import com.vemo.qz.qzm.ui.device.Zt7310JobOutcome.Result;
import java.io.IOException;

/** The printer line ended the job without confirming it: not printed, or unknown. */
final class DeliveryUnconfirmed extends IOException {
    private static final long serialVersionUID = 1L;

    final transient Result result;

    DeliveryUnconfirmed(String message, Result result) {
        super(message);
        this.result = result;
    }
}
