package zt7310.tool.driver;

import java.math.BigInteger;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import zt7310.tool.common.Gbk;

/**
 * A command as the driver reads it: its keywords, each with its argument, and the tokens
 * that are no keyword. Read with the interpreter's own keyword table and token reading, so
 * what the tool says about a command is what the driver does with it.
 */
public final class CommandReading {
    private static final BigInteger LARGEST_NUMBER = BigInteger.valueOf(Integer.MAX_VALUE);
    private static final int PAUSE = Keywords.code("PAUSE");

    /** One keyword (or a token that is none) with its argument. */
    public static final class Step {
        /** The keyword's code, or -1 for a token that is no keyword. */
        public final int code;
        public final byte[] token;
        /** 0, or the result the driver gives for the argument: -2 missing, -3 not a number. */
        public final int argumentStatus;
        /** The argument token, or null. */
        public final byte[] argument;
        public final int value;

        Step(int code, byte[] token, int argumentStatus, byte[] argument, int value) {
            this.code = code;
            this.token = token;
            this.argumentStatus = argumentStatus;
            this.argument = argument;
            this.value = value;
        }
    }

    public final List<Step> steps = new ArrayList<>();

    private CommandReading() {}

    public static CommandReading of(byte[] command) {
        CommandReading reading = new CommandReading();
        int[] fields = Inspector.read(command);
        for (int i = 0; i < fields.length; i += Inspector.STEP_FIELDS) {
            byte[] token = Arrays.copyOfRange(command, fields[i + 1], fields[i + 2]);
            byte[] argument = fields[i + 4] < 0 ? null : Arrays.copyOfRange(command, fields[i + 4], fields[i + 5]);
            reading.steps.add(new Step(fields[i], token, fields[i + 3], argument, fields[i + 6]));
        }
        return reading;
    }

    /**
     * Whether the driver takes the pause path if nothing fails while the request runs: a
     * PAUSE is among the keywords and every argument is a number. An argument that is not
     * one ends the request before the pause path (RLTCOL then closes the port itself).
     */
    public boolean pauses() {
        boolean pause = false;
        for (Step step : steps) {
            if (step.argumentStatus != 0) return false;
            pause |= step.code == PAUSE;
        }
        return pause;
    }

    /** One line naming the tokens that are no keyword, each with the keyword it most likely meant; null when none. */
    public String unknownTokens() {
        List<String> named = new ArrayList<>();
        for (Step step : steps) {
            if (step.code >= 0) continue;
            String token = Gbk.show(step.token);
            if (token.chars().allMatch(c -> c >= '0' && c <= '9')) {
                named.add("\"" + token + "\" (a number where no keyword takes one)");
            } else {
                named.add("\"" + token + "\" (nearest keyword: " + Keywords.nearest(token) + ")");
            }
        }
        if (named.isEmpty()) return null;
        return (named.size() == 1 ? "not a keyword, ignored by the driver: " : "not keywords, ignored by the driver: ")
                + String.join(", ", named);
    }

    /**
     * One line naming, once each, the keywords that the driver knows but sends nothing for
     * (UNDERLINE draws no line), up to the first bad argument, which ends the request; null
     * when none.
     */
    public String silentKeywords() {
        Set<String> named = null;
        for (Step step : steps) {
            if (step.argumentStatus != 0) break;
            if (Keywords.sendsNothing(step.code)) {
                if (named == null) named = new LinkedHashSet<>();
                named.add(Keywords.name(step.code) + (step.argument == null ? "" : " (its number is only checked)"));
            }
        }
        if (named == null) return null;
        return (named.size() == 1 ? "sends nothing, though the driver knows it: " : "send nothing, though the driver knows them: ")
                + String.join(", ", named);
    }

    /** One line naming the numbers beyond 32 bits, which the driver takes wrapped; null when none. */
    public String wrappedNumbers() {
        List<String> named = new ArrayList<>();
        for (Step step : steps) {
            if (step.argument == null || step.argumentStatus != 0) continue;
            // Nine digits or fewer never pass the largest number: most arguments are read no further.
            if (step.argument.length < 10) continue;
            String digits = new String(step.argument, Gbk.CHARSET);
            if (new BigInteger(digits).compareTo(LARGEST_NUMBER) > 0) {
                named.add(Keywords.name(step.code) + " " + digits + " is taken as " + step.value);
            }
        }
        if (named.isEmpty()) return null;
        return "numbers above " + Integer.MAX_VALUE + " wrap around in the driver: " + String.join(", ", named);
    }
}
