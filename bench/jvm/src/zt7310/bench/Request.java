package zt7310.bench;

import java.nio.charset.StandardCharsets;

/**
 * One print request: a command string and a text, as the application passes them. The
 * representative requests carry a target, the most execute may take over its floor; others
 * are shown for what they tell.
 */
final class Request {
    /** No target: the row is shown, not checked. */
    static final double UNTARGETED = Double.NaN;

    final String name;
    final byte[] command;
    final byte[] text;
    final double target;

    Request(String name, String command, byte[] text, double target) {
        this.name = name;
        this.command = command.getBytes(StandardCharsets.ISO_8859_1);
        this.text = text;
        this.target = target;
    }

    Request(String name, String command, String text) {
        this(name, command, text.getBytes(StandardCharsets.ISO_8859_1), BenchMain.EXECUTE_TARGET);
    }

    boolean targeted() {
        return !Double.isNaN(target);
    }
}
