package zt7310.tool;

/** A piece of what the printer received, bytes [start, end) of one write, and what it means. */
final class Token {
    final int start;
    final int end;
    final Effect effect;
    /** The characters it prints, or null when it prints nothing. */
    final String printed;
    final String meaning;

    Token(int start, int end, Effect effect, String printed, String meaning) {
        this.start = start;
        this.end = end;
        this.effect = effect;
        this.printed = printed;
        this.meaning = meaning;
    }
}
