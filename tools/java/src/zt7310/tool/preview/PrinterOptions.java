package zt7310.tool.preview;

import java.util.Set;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.ToolError;

/**
 * The options that say what printer reads the bytes: --charset NAME, the single-byte
 * character table for text when the job does not choose one (the printer then starts out
 * of Chinese mode), and --pins 9 or 24, whose feeds and dot spacing it has.
 */
public final class PrinterOptions {
    public static final Set<String> OPTIONS = Set.of("charset", "pins");

    /** A Java character set's name, or null for GBK and PC437. */
    public final String charset;
    public final boolean ninePin;

    private PrinterOptions(String charset, boolean ninePin) {
        this.charset = charset;
        this.ninePin = ninePin;
    }

    public static PrinterOptions fromArguments(Arguments args) {
        String charset = args.value("charset");
        String pins = args.value("pins");
        if (pins != null && !pins.equals("9") && !pins.equals("24")) throw ToolError.usage("--pins takes 9 or 24, not " + pins);
        return new PrinterOptions(charset == null ? null : CharacterTables.checkCharset(charset), "9".equals(pins));
    }
}
