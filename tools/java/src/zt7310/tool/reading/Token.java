package zt7310.tool.reading;

/** A piece of what the printer received, bytes [start, end) of one write, and what it means. */
public final class Token {
    public final int start;
    public final int end;
    public final Effect effect;
    /** The characters it prints, or null when it prints nothing. */
    public final String printed;
    public final String meaning;

    public Token(int start, int end, Effect effect, String printed, String meaning) {
        this.start = start;
        this.end = end;
        this.effect = effect;
        this.printed = printed;
        this.meaning = meaning;
    }
}
