package zt7310.tool.cli;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.List;
import picocli.CommandLine;
import picocli.CommandLine.Command;
import picocli.CommandLine.Help;
import picocli.CommandLine.Model.CommandSpec;
import picocli.CommandLine.Model.OptionSpec;
import picocli.CommandLine.ParameterException;
import picocli.CommandLine.ParseResult;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;

/** The command-line tool: ./zt7310 COMMAND ... (./zt7310 --help shows its usage). */
@Command(name = "./zt7310", synopsisHeading = "usage: ", customSynopsis = "./zt7310 COMMAND [OPTIONS] ...",
        commandListHeading = "%ncommands:%n",
        subcommands = {PrintCommand.class, RunCommand.class, PreviewCommand.class, CheckCommand.class, ServeCommand.class,
            JournalCommand.class, LinesCommand.class})
public final class Main {
    private static final List<String> HELP = List.of("help", "--help", "-h");
    private static final String EXIT_STATUS = String.join("\n",
            "exit status: 0 done; 1 a request failed, check found warnings, or the preview lost its way in data",
            "no command explains; 2 unusable input (a file, section, option or output: nothing was sent; or data in",
            "another printer's language); 4 the printer line's job was not printed: safe to print again; 5 the",
            "job's outcome is unknown: check the paper before printing again");
    private static final int WIDTH = 100;

    private Main() {}

    public static void main(String[] args) {
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
        PrintStream err = new PrintStream(new FileOutputStream(FileDescriptor.err), true, StandardCharsets.UTF_8);
        int status;
        try {
            status = run(args, out, err);
        } catch (ToolError e) {
            out.flush();
            err.println("zt7310: " + e.getMessage());
            if (e.usage) err.println(usage());
            status = e.status;
        } catch (InterruptedException e) {
            status = 3;
        } catch (RuntimeException | LinkageError | OutOfMemoryError e) {
            out.flush();
            err.println("zt7310: internal error: " + e);
            status = 3;
        }
        out.flush();
        err.flush();
        System.exit(status);
    }

    /** Runs the command line's command; a command line it cannot take is a ToolError that asks for the usage. */
    public static int run(String[] args, PrintStream out, PrintStream err) throws InterruptedException {
        if (args.length == 0) throw ToolError.usage("no command given");
        if (HELP.contains(args[0])) {
            out.println(usage());
            return 0;
        }
        CommandLine line = commandLine();
        ParseResult parsed;
        try {
            parsed = line.parseArgs(args);
            Bounds.Check.all(parsed);
        } catch (ParameterException e) {
            throw CommandLineErrors.of(e);
        }
        ParseResult chosen = parsed.subcommand();
        if (chosen == null) throw ToolError.usage("no command given");
        if (chosen.isUsageHelpRequested()) {
            out.print(chosen.commandSpec().commandLine().getUsageMessage(Help.Ansi.OFF));
            return 0;
        }
        return ((ToolCommand) chosen.commandSpec().userObject()).run(new Workspace(), out, err);
    }

    /** The tool's command line; what its commands share is set here, once. */
    private static CommandLine commandLine() {
        CommandLine line = new CommandLine(Main.class);
        line.setUsageHelpWidth(WIDTH);
        for (CommandLine command : line.getSubcommands().values()) {
            CommandSpec definition = command.getCommandSpec();
            definition.usageMessage().synopsisHeading("usage: ").abbreviateSynopsis(true).sortOptions(false);
            definition.addOption(OptionSpec.builder("-h", "--help").usageHelp(true).description("show this command's usage").build());
        }
        return line;
    }

    /** The usage of the tool and of each command, from their declarations. */
    static String usage() {
        CommandLine line = commandLine();
        StringBuilder usage = new StringBuilder(line.getUsageMessage(Help.Ansi.OFF));
        for (CommandLine command : line.getSubcommands().values()) {
            usage.append('\n').append(command.getUsageMessage(Help.Ansi.OFF));
        }
        return usage.append('\n').append(EXIT_STATUS).toString();
    }
}
