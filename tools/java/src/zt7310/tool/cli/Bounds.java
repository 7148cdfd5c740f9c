package zt7310.tool.cli;

import java.lang.annotation.ElementType;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;
import java.lang.reflect.Field;
import picocli.CommandLine.Model.ArgSpec;
import picocli.CommandLine.Model.OptionSpec;
import picocli.CommandLine.ParseResult;
import zt7310.tool.common.ToolError;

/**
 * The whole numbers a numeric option takes, declared on its field beside its @Option; a
 * value outside them, or one that is no number, is a command-line error that names them.
 */
@Retention(RetentionPolicy.RUNTIME)
@Target(ElementType.FIELD)
@interface Bounds {
    long min();

    /** Long.MAX_VALUE: no upper bound worth naming. */
    long max() default Long.MAX_VALUE;

    /** A word the option also takes (such as "all"), or "". */
    String word() default "";

    /** Checks the numbers given on the command line read, and on its subcommand's. */
    final class Check {
        private Check() {}

        static void all(ParseResult parsed) {
            for (ParseResult command = parsed; command != null; command = command.subcommand()) {
                for (OptionSpec option : command.matchedOptions()) {
                    Bounds bounds = of(option);
                    Object value = option.getValue();
                    if (bounds == null || !(value instanceof Number)) continue;
                    long number = ((Number) value).longValue();
                    if (number < bounds.min() || number > bounds.max()) {
                        throw message(option, bounds, option.originalStringValues().get(0));
                    }
                }
            }
        }

        /** The bounds of an option, or null. */
        static Bounds of(ArgSpec option) {
            Object field = option.userObject();
            return field instanceof Field ? ((Field) field).getAnnotation(Bounds.class) : null;
        }

        /** "--grid takes a number from 1, or all, not some". */
        static ToolError message(OptionSpec option, Bounds bounds, String given) {
            boolean named = bounds.max() != Long.MAX_VALUE && bounds.max() != Integer.MAX_VALUE;
            return ToolError.usage(option.longestName() + " takes a number from " + bounds.min()
                    + (named ? " to " + bounds.max() : "") + (bounds.word().isEmpty() ? "" : ", or " + bounds.word())
                    + ", not " + given);
        }
    }
}
