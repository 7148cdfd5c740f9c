package zt7310.tool.port;

import java.io.IOException;

/** The output took every byte, but gave no sign that they reached the printer. */
final class DeliveryUnconfirmed extends IOException {
    private static final long serialVersionUID = 1L;

    DeliveryUnconfirmed(String message) {
        super(message);
    }
}
