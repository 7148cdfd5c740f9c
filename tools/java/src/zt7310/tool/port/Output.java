package zt7310.tool.port;

import java.io.IOException;

/** Where the bytes the driver writes go. Opened by the port's open, closed at the end of the run. */
public interface Output {
    /** For messages: "no printer", "device /dev/usb/lp0", ... */
    String describe();

    void open() throws IOException;

    void write(byte[] bytes) throws IOException;

    /**
     * Closes the output once every byte is handed over, and says how far delivery is known
     * ("the printer closed the connection"); throws when it cannot vouch for the bytes.
     */
    String close() throws IOException;
}
