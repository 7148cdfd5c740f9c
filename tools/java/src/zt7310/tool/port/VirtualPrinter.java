package zt7310.tool.port;

/**
 * The printer at the desk that has none: it takes every byte. The port keeps what it
 * received for the preview, and answers its status questions from the status script.
 */
public final class VirtualPrinter implements Output {
    @Override public String describe() {
        return "the virtual printer";
    }

    @Override public void open() {}

    @Override public void write(byte[] bytes) {}

    @Override public String close() {
        return "the virtual printer took every byte";
    }
}
