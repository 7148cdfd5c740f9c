package zt7310.tool.port;

/**
 * The output of a run without a printer: it takes every byte and sends none anywhere. The
 * run still shows and previews what the driver wrote, and the status script answers for
 * the printer.
 */
public final class NoPrinter implements Output {
    @Override public String describe() {
        return "no printer";
    }

    @Override public void open() {}

    @Override public void write(byte[] bytes) {}

    @Override public String close() {
        return "nothing was sent to a printer";
    }
}
