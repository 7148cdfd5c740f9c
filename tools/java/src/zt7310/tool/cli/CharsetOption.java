package zt7310.tool.cli;

import picocli.CommandLine.Option;
import zt7310.tool.reading.CharacterTables;

/** --charset: the printer's single-byte character table where the job chooses none. */
final class CharsetOption {
    @Option(names = "--charset", paramLabel = "NAME", description = "the printer's single-byte character table for text"
            + " where the job chooses none (cp437, cp850, cp852, iso-8859-2, ...); it then starts out of Chinese mode"
            + " (default: GBK, and cp437 outside it; a job whose high bytes are no GBK text starts in cp437)")
    String name;

    /** The table's Java name, or null for the printer's own. */
    String charset() {
        return name == null ? null : CharacterTables.checkCharset(name);
    }
}
