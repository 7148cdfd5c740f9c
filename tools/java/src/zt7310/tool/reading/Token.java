package zt7310.tool.reading;

import zt7310.tool.reading.EscpCommand.Parameters;

/**
 * A piece of what the printer received, bytes [start, end) of one write, and what it means.
 * What it means in words is only put together when a listing asks for it.
 */
public final class Token {
    public final int start;
    public final int end;
    public final Effect effect;
    /** The characters it prints, or null when it prints nothing. */
    public final String printed;
    /** Whether printed was read as GBK, whose characters past ASCII take two cells; else each takes one. */
    final boolean doubleByte;
    /** For a command of the standard set: the table's entry and its parameters; else null. */
    final EscpCommand command;
    final Parameters parameters;
    /** The meaning given when the piece was read, or null to put it together from the rest. */
    private final String meaning;

    public Token(int start, int end, Effect effect, String printed, String meaning) {
        this(start, end, effect, printed, true, null, null, meaning);
    }

    Token(int start, int end, Effect effect, String printed, boolean doubleByte, EscpCommand command, Parameters parameters,
            String meaning) {
        this.start = start;
        this.end = end;
        this.effect = effect;
        this.printed = printed;
        this.doubleByte = doubleByte;
        this.command = command;
        this.parameters = parameters;
        this.meaning = meaning;
    }

    /** A command of the standard set; key: the section's name for the same bytes, or null. */
    static Token command(int start, int end, EscpCommand command, Parameters parameters, String key) {
        Effect effect = EscpCommands.unknown(command)
                ? (command.bytes.length == 0 ? Effect.UNEXPLAINED : Effect.UNKNOWN_COMMAND) : Effect.COMMAND;
        return new Token(start, end, effect, null, false, command, parameters, key);
    }

    /** What the piece means, in a few words. */
    public String meaning() {
        if (command != null) {
            String name = command.name(parameters);
            return meaning == null ? name : name + " (" + meaning + ")";
        }
        if (meaning != null) return meaning;
        if (printed == null) return "";
        boolean blank = printed.chars().allMatch(c -> c == ' ');
        return blank ? printed.length() + (printed.length() == 1 ? " space" : " spaces") : "text \"" + printed + "\"";
    }

    /** Where the bytes that a listing shows end: a bit image's dots are left out. */
    public int listedEnd() {
        if (command == null) return end;
        int shown = start + command.bytes.length + command.listed;
        return Math.min(end, Math.max(shown, start + 1));
    }
}
