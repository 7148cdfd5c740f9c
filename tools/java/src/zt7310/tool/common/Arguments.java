package zt7310.tool.common;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/** A command's arguments: options ("--name value", "--name=value", or flags) and the rest in order. */
public final class Arguments {
    public final List<String> positional = new ArrayList<>();
    private final Map<String, String> values = new HashMap<>();
    private final Set<String> flags = new HashSet<>();

    /** valued and flagged: the option names (without "--") the command takes. */
    public static Arguments parse(String command, String[] args, int from, Set<String> valued, Set<String> flagged) {
        Arguments parsed = new Arguments();
        boolean options = true;
        for (int i = from; i < args.length; i++) {
            String arg = args[i];
            if (!options || !arg.startsWith("--")) {
                parsed.positional.add(arg);
                continue;
            }
            if (arg.equals("--")) {
                options = false;
                continue;
            }
            int equals = arg.indexOf('=');
            String name = arg.substring(2, equals < 0 ? arg.length() : equals);
            if (flagged.contains(name) && equals < 0) {
                parsed.flags.add(name);
            } else if (valued.contains(name)) {
                String value;
                if (equals >= 0) {
                    value = arg.substring(equals + 1);
                } else if (i + 1 < args.length) {
                    value = args[++i];
                } else {
                    throw ToolError.usage("option --" + name + " needs a value");
                }
                if (parsed.values.put(name, value) != null) throw ToolError.usage("option --" + name + " given twice");
            } else {
                throw ToolError.usage("unknown option " + arg + " for " + command);
            }
        }
        return parsed;
    }

    /** The option's value, or null when it was not given. */
    public String value(String name) {
        return values.get(name);
    }

    /** The option's value, or absent when it was not given. */
    public String value(String name, String absent) {
        String value = values.get(name);
        return value == null ? absent : value;
    }

    /**
     * The option's whole number from min to max, or absent when it was not given; anything
     * else is a command-line error that names the range.
     */
    public long number(String name, long absent, long min, long max) {
        return number(name, null, 0, absent, min, max);
    }

    /** As {@link #number(String, long, long, long)}, and the word (such as "all") stands for wordValue. */
    public long number(String name, String word, long wordValue, long absent, long min, long max) {
        String text = value(name);
        if (text == null) return absent;
        if (text.equals(word)) return wordValue;
        try {
            long n = Long.parseLong(text);
            if (n >= min && n <= max) return n;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw ToolError.usage("--" + name + " takes a number from " + min + (max == Integer.MAX_VALUE ? "" : " to " + max)
                + (word == null ? "" : ", or " + word) + ", not " + text);
    }

    public boolean flag(String name) {
        return flags.contains(name);
    }
}
