package zt7310.tool.reading;

/** What a sequence does to the page, as the preview's printer understands it. */
public enum Effect {
    NONE,
    CARRIAGE_RETURN,
    LINE_FEED,
    REVERSE_LINE,
    REVERSE_ON,
    REVERSE_OFF,
    EJECT,
    BOLD_ON,
    BOLD_OFF,
    DOUBLE_HEIGHT_ON,
    DOUBLE_HEIGHT_OFF,
    DOUBLE_WIDTH_ON,
    DOUBLE_WIDTH_OFF,
    DOUBLE_BOTH_ON,
    DOUBLE_BOTH_OFF,
    TRIPLE_WIDTH_ON,
    TRIPLE_WIDTH_OFF,
    UNDERLINE_ON,
    UNDERLINE_OFF,
    COMPRESS_ON,
    /** Every print mode off. */
    NORMAL,
    /** Every print mode off, and forward feeding. */
    RESET,
    /** A byte that is neither a sequence of the section, nor a command, nor text: the printer's guess. */
    UNEXPLAINED,
    /** A command of the standard set: its entry in the table says what it does. */
    COMMAND,
    /** A command the standard set does not know, skipped by the length of its family. */
    UNKNOWN_COMMAND,
}
