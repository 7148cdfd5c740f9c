package zt7310.bench;

import java.nio.charset.StandardCharsets;

/**
 * One print request: a command string and a text, as the application passes them. The
 * representative requests carry the target; others are shown for what they tell.
 */
final class Request {
    final String name;
    final byte[] command;
    final byte[] text;
    final boolean targeted;

    Request(String name, String command, byte[] text, boolean targeted) {
        this.name = name;
        this.command = command.getBytes(StandardCharsets.ISO_8859_1);
        this.text = text;
        this.targeted = targeted;
    }

    Request(String name, String command, String text) {
        this(name, command, text.getBytes(StandardCharsets.ISO_8859_1), true);
    }
}
