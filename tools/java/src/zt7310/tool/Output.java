package zt7310.tool;

import java.io.IOException;

/** Where the bytes the driver writes go. Opened by the port's open, closed at the end of the run. */
interface Output {
    /** For messages: "the virtual printer", "device /dev/usb/lp0", ... */
    String describe();

    void open() throws IOException;

    void write(byte[] bytes) throws IOException;

    void close() throws IOException;
}
