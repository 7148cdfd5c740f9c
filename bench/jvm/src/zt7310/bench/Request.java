package zt7310.bench;

import java.nio.charset.StandardCharsets;

/** One print request: a command string and a text, as the application passes them. */
final class Request {
    final String name;
    final byte[] command;
    final byte[] text;

    Request(String name, String command, byte[] text) {
        this.name = name;
        this.command = command.getBytes(StandardCharsets.ISO_8859_1);
        this.text = text;
    }

    Request(String name, String command, String text) {
        this(name, command, text.getBytes(StandardCharsets.ISO_8859_1));
    }
}
