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

    public boolean flag(String name) {
        return flags.contains(name);
    }
}
