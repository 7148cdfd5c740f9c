package zt7310.tool.check;

import java.io.PrintStream;
import zt7310.tool.common.Gbk;
import zt7310.tool.common.Hex;
import zt7310.tool.common.Width;
import zt7310.tool.driver.Section;
import zt7310.tool.driver.Slots;

/** One section key by key: the bytes the library loaded for it, and which keywords send them. */
public final class SectionTable {
    private static final int KEY_WIDTH = 20;
    private static final int BYTES_WIDTH = 24;

    private SectionTable() {}

    public static void show(String name, SectionCheck check, Section section, PrintStream out) {
        ConfigFile.SectionLines lines = check.lines();
        String range = lines.entries.isEmpty() ? ""
                : ", lines " + lines.entries.get(0).line + " to " + lines.entries.get(lines.entries.size() - 1).line;
        out.println("[" + name + "] on line " + lines.header.line + ": " + ConfigReport.count(lines.entries.size()) + range);
        out.println("slot  " + Width.pad("key", KEY_WIDTH) + Width.pad("bytes", BYTES_WIDTH) + "sent by");
        for (int slot = 0; slot <= Slots.COUNT; slot++) {
            boolean currency = slot == Slots.COUNT;
            String bytes;
            if (check.entriesOf(slot).isEmpty()) {
                bytes = "(missing)";
            } else if (currency) {
                bytes = Hex.of(section.currency()) + " \"" + Gbk.show(section.currency()) + "\"";
            } else {
                bytes = bytes(section, slot);
            }
            String sentBy = currency ? "'$' in a text" : Slots.sentBy(slot).isEmpty() ? "-" : Slots.sentBy(slot);
            out.println(String.format("%4s  ", currency ? "$" : Integer.toString(slot))
                    + Width.pad(check.keyText(slot), KEY_WIDTH) + Width.pad(bytes, BYTES_WIDTH - 1) + " " + sentBy);
        }
    }

    private static String bytes(Section section, int slot) {
        if (slot == Slots.COMPRESS) return Hex.of(section.prefix(slot, Slots.COMPRESS_LENGTH));
        byte[] stored = section.stored(slot);
        if (stored.length == 0) return "(empty)";
        String hex = Hex.of(stored);
        int sent = section.sent(slot).length;
        if (slot != Slots.COLUMN_SPACING && sent < stored.length) {
            hex += " (a 00 ends it: sends " + (sent == 0 ? "nothing" : "the first " + sent) + ")";
        }
        return hex;
    }
}
