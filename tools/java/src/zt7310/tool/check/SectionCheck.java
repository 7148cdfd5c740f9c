package zt7310.tool.check;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import zt7310.tool.common.Gbk;
import zt7310.tool.driver.Inspector;

/**
 * Checks one section as the driver reads it: keys missing, unknown or set twice, lines that
 * look like comments or headers but are entries, escapes the decoder skips, cuts short or
 * reads past a non-digit, sequences cut at the longest length, and bytes that are not GBK.
 */
public final class SectionCheck {
    private final String name;
    /** Missing keys named in full; the rest are counted. */
    private static final int MISSING_NAMED = 6;

    private final ConfigFile.SectionLines lines;
    private final byte[][] keys = Inspector.keys();
    private final Warnings warnings;
    /** The file is UTF-8: its Chinese keys and texts are wrong for that one reason, told once for the file. */
    private final boolean utf8;

    public SectionCheck(String name, ConfigFile.SectionLines lines, Warnings warnings, boolean utf8) {
        this.name = name;
        this.lines = lines;
        this.warnings = warnings;
        this.utf8 = utf8;
    }

    /** The warnings of the file, this section's among them. */
    public Warnings warnings() {
        return warnings;
    }

    /** The section's lines as the driver reads them. */
    public ConfigFile.SectionLines lines() {
        return lines;
    }

    /** headerLines: every line the search takes as a header, in the whole file. */
    public void run(Set<Integer> headerLines) {
        List<String> missing = new ArrayList<>();
        for (int k = 0; k < keys.length; k++) checkKey(k, missing);
        if (!missing.isEmpty()) warn(lines.header.line, missingKeys(missing, entriesOf(keys.length - 1).isEmpty()));
        for (ConfigFile.Entry entry : lines.entries) {
            int slot = slotOf(entry.key);
            if (entry.text.length > 0 && entry.text[0] == ';') {
                warn(entry.line, "this ';' line is read as an entry, not as a comment: comments belong outside sections");
            } else if (headerLines.contains(entry.line)) {
                warn(entry.line, "this line is read as an entry of the section, though a search takes it for a header: "
                        + "only a '[' at the start of a line ends a section");
            } else if (slot < 0 && !(utf8 && Encoding.isUtf8(entry.key))) {
                warn(entry.line, "unknown key \"" + Gbk.show(entry.key) + "\": no sequence is loaded from it" + likely(entry.key));
            }
            if (slot >= 0) checkEscapes(entry);
            int invalid = utf8 ? -1 : Gbk.firstInvalid(entry.text);
            if (invalid >= 0) {
                warn(entry.line, String.format("byte %02X at column %d is not valid GBK", entry.text[invalid] & 0xFF, invalid + 1));
            }
        }
    }

    /** One line for every missing key: the first few named, the rest counted. */
    private String missingKeys(List<String> missing, boolean currency) {
        String what = currency ? ", and a '$' in a text prints nothing" : "";
        if (missing.size() == keys.length) return "missing every key (" + missing.size() + "): every sequence is empty" + what;
        if (missing.size() == 1) return "missing key " + missing.get(0) + ": " + (currency ? "a '$' in a text prints nothing" : "its sequence is empty");
        String named = missing.size() <= MISSING_NAMED ? String.join(", ", missing)
                : String.join(", ", missing.subList(0, MISSING_NAMED)) + " and " + (missing.size() - MISSING_NAMED) + " more";
        return "missing " + missing.size() + " keys: " + named + ": their sequences are empty" + what;
    }

    /** The slot a key fills (keys.length - 1 for the currency code), or -1. */
    public int slotOf(byte[] key) {
        for (int k = 0; k < keys.length; k++) {
            if (Arrays.equals(keys[k], key)) return k;
        }
        return -1;
    }

    public String keyText(int slot) {
        return Gbk.show(keys[slot]);
    }

    /** The entries that set a key, in file order. */
    public List<ConfigFile.Entry> entriesOf(int slot) {
        List<ConfigFile.Entry> entries = new ArrayList<>();
        for (ConfigFile.Entry entry : lines.entries) {
            if (Arrays.equals(entry.key, keys[slot])) entries.add(entry);
        }
        return entries;
    }

    private void checkKey(int k, List<String> missing) {
        List<ConfigFile.Entry> setting = entriesOf(k);
        boolean currency = k == keys.length - 1;
        if (setting.isEmpty()) {
            missing.add(keyText(k) + (currency ? "" : " (slot " + k + ")"));
        } else if (setting.size() > 1) {
            StringBuilder where = new StringBuilder();
            for (ConfigFile.Entry entry : setting) where.append(where.length() == 0 ? "" : ", ").append(entry.line);
            warn(setting.get(setting.size() - 1).line, keyText(k) + " is set on lines " + where + ": the last one decides");
        }
    }

    private void checkEscapes(ConfigFile.Entry entry) {
        String key = Gbk.show(entry.key);
        List<int[]> reports = new ArrayList<>();
        byte[] decoded = Inspector.decode(entry.value, (kind, offset, length, position) ->
                reports.add(new int[] {kind, offset, length, position}));
        for (int[] report : reports) {
            int kind = report[0];
            String escape = "\"" + Gbk.show(Arrays.copyOfRange(entry.value, report[1], report[1] + report[2])) + "\"";
            int position = report[3];
            String gives = String.format("%02X", decoded[Math.min(position, decoded.length - 1)] & 0xFF);
            switch (kind) {
                case Inspector.SKIPPED:
                    warn(entry.line, key + ": " + (report[2] == 1 ? "a final backslash" : escape + " is no escape")
                            + ": it skips byte " + (position + 1) + " of the sequence, leaving a 00 there (which ends"
                            + " the sequence) or what an earlier line of the key put there");
                    break;
                case Inspector.CUT_SHORT:
                    warn(entry.line, key + ": escape " + escape + " is cut short by the end of the value; it gives " + gives);
                    break;
                case Inspector.NON_DIGIT:
                    warn(entry.line, key + ": escape " + escape + " holds a non-digit: the number ends there, the rest of"
                            + " the escape is not sent; it gives " + gives);
                    break;
                case Inspector.DROPPED:
                    warn(entry.line, key + ": the value gives more than 127 bytes: the sequence is cut at 127");
                    break;
                default:
                    break;
            }
        }
    }

    /** A hint when the key is a known one with spaces around it. */
    private String likely(byte[] key) {
        int slot = slotOf(new String(key, Gbk.CHARSET).strip().getBytes(Gbk.CHARSET));
        return slot < 0 ? "" : " (did you mean " + keyText(slot) + "? spaces around '=' belong to the key)";
    }

    private void warn(int line, String message) {
        warnings.add(line, "[" + name + "] " + message);
    }
}
