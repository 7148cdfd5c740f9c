package zt7310.tool.cli;

import java.util.ArrayList;
import java.util.List;
import picocli.CommandLine;
import picocli.CommandLine.MissingParameterException;
import picocli.CommandLine.Model.ArgSpec;
import picocli.CommandLine.Model.CommandSpec;
import picocli.CommandLine.Model.OptionSpec;
import picocli.CommandLine.Model.PositionalParamSpec;
import picocli.CommandLine.OverwrittenOptionException;
import picocli.CommandLine.ParameterException;
import picocli.CommandLine.UnmatchedArgumentException;
import zt7310.tool.common.ToolError;

/** What is wrong with a command line, in the tool's one line, from picocli's findings. */
final class CommandLineErrors {
    private CommandLineErrors() {}

    static ToolError of(ParameterException e) {
        if (e.getCause() instanceof ToolError) return (ToolError) e.getCause();
        CommandLine line = e.getCommandLine();
        CommandSpec definition = line.getCommandSpec();
        boolean top = line.getParent() == null;
        String command = definition.name();
        if (e instanceof UnmatchedArgumentException) {
            String argument = ((UnmatchedArgumentException) e).getUnmatched().get(0);
            boolean option = argument.startsWith("-");
            if (top) return ToolError.usage((option ? "unknown option " : "unknown command ") + argument);
            if (option) return ToolError.usage("unknown option " + argument + " for " + command);
            if (definition.positionalParameters().isEmpty()) {
                return ToolError.usage(command + " takes options only, not " + argument);
            }
            return ToolError.usage(command + " takes " + positionals(definition) + ", not also " + argument);
        }
        if (e instanceof MissingParameterException) {
            ArgSpec missing = ((MissingParameterException) e).getMissing().get(0);
            if (missing.isOption()) return ToolError.usage("option " + ((OptionSpec) missing).longestName() + " needs a value");
            PositionalParamSpec parameter = (PositionalParamSpec) missing;
            boolean many = parameter.arity().max() > 1;
            return ToolError.usage(command + " needs " + (many ? "at least one " : "a ") + parameter.paramLabel());
        }
        if (e instanceof OverwrittenOptionException) {
            ArgSpec given = ((OverwrittenOptionException) e).getOverwritten();
            if (given.isOption()) return ToolError.usage("option " + ((OptionSpec) given).longestName() + " given twice");
        }
        ArgSpec argument = e.getArgSpec();
        if (argument != null && argument.isOption() && Bounds.Check.of(argument) != null) {
            return Bounds.Check.message((OptionSpec) argument, Bounds.Check.of(argument), e.getValue());
        }
        return ToolError.usage(e.getMessage());
    }

    /** A command's arguments as its usage names them: "FILE [SECTION]". */
    private static String positionals(CommandSpec definition) {
        List<String> names = new ArrayList<>();
        for (PositionalParamSpec parameter : definition.positionalParameters()) {
            String name = parameter.paramLabel() + (parameter.arity().max() > 1 ? "..." : "");
            names.add(parameter.arity().min() == 0 ? "[" + name + "]" : name);
        }
        return String.join(" ", names);
    }
}
