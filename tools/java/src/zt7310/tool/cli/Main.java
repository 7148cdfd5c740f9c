package zt7310.tool.cli;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import zt7310.tool.check.CheckCommand;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.preview.PreviewCommand;
import zt7310.tool.serve.ServeCommand;

/** The command-line tool: ./zt7310 COMMAND ... (see USAGE). */
public final class Main {
    public static final String USAGE = String.join("\n",
        "usage: ./zt7310 COMMAND [OPTIONS] ...",
        "",
        "  print [OPTIONS] REQUEST...   run requests through the driver; each is \"COMMAND | TEXT\",",
        "                               e.g. 'BOLDFONT ABSCOL 5 | $12' (the text is sent as GBK)",
        "  run [OPTIONS] JOBFILE        run a job file: one request per line, '#' for comments",
        "  preview [OPTIONS] CAPTURE    draw a capture file as sheets (text grid; --preview FILE for a PDF or pictures)",
        "  check FILE [SECTION]         check a configuration file, or show one section key by key",
        "  serve [OPTIONS]              a virtual network printer: takes raw TCP jobs and shows their",
        "                               sheets on a web page, as they come (Ctrl-C stops it)",
        "",
        "options of print and run:",
        "  --config FILE       configuration (default etc/Zt7310Driver.ini)",
        "  --section NAME      section to load (default: the first of the file)",
        "  --device PATH       write the bytes raw to a device file (serial line, USB printer)",
        "  --tcp HOST[:PORT]   send the bytes to a printer's raw TCP port (default port 9100)",
        "  --tcp-wait SECONDS  how long the printer may take to close the connection after the job",
        "                      (default 10); until it does, delivery is not confirmed",
        "  --capture FILE      write exactly the bytes sent to FILE",
        "                      (without these three: the virtual printer)",
        "  --status SCRIPT     how the port answers: 'paper after N', 'not ready',",
        "                      'open fails [N]', 'close fails [N]', separated by ';'",
        "  --preview FILE      draw what was sent, sheet by sheet: FILE.pdf, a page per sheet, or",
        "                      FILE.png, a picture per sheet (FILE-1.png, FILE-2.png, ...); and a text grid",
        "  --form-length LINES lines of the continuous form, after which a sheet ends (default 66)",
        "  --grid SHEETS       how many sheets the text grid shows (default 1; all)",
        "  --charset NAME      the printer's single-byte character table for text when the job",
        "                      chooses none (cp437, cp850, cp852, iso-8859-2, ...); it then starts",
        "                      out of Chinese mode (default: GBK, and cp437 outside Chinese mode)",
        "  --pins 9|24         feeds and dot spacing of a 9-pin or a 24-pin printer (default 24)",
        "  --port-code N       the code passed to initialize (default 10: port 1)",
        "  --quiet             show the results only, not every write nor the configuration's warnings",
        "options of preview: --config FILE, --section NAME, --preview FILE (or --png FILE),",
        "  --form-length LINES, --grid SHEETS, --charset NAME, --pins 9|24",
        "options of serve:",
        "  --listen HOST:PORT  where jobs are taken (default 127.0.0.1:9100)",
        "  --http HOST:PORT    where the page is (default 127.0.0.1:9180)",
        "  --config FILE, --section NAME, --form-length LINES, --charset NAME: as above",
        "  --keep JOBS         how many of the last jobs are kept (default 20)",
        "  --job-bytes BYTES   the most a job may hold; a longer one is cut (default 16777216)",
        "  --idle SECONDS      a job ends when its client sends nothing for this long (default 30)",
        "",
        "exit status: 0 done; 1 a request failed, delivery is not confirmed, or check found warnings;",
        "2 unusable input (a file, section, option or output)");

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
            if (e.usage) err.println(USAGE);
            status = e.status;
        } catch (RuntimeException | LinkageError | OutOfMemoryError e) {
            out.flush();
            err.println("zt7310: internal error: " + e);
            status = 3;
        }
        out.flush();
        err.flush();
        System.exit(status);
    }

    public static int run(String[] args, PrintStream out, PrintStream err) {
        if (args.length == 0) throw ToolError.usage("no command given");
        if (args[0].equals("help") || args[0].equals("--help") || args[0].equals("-h")) {
            out.println(USAGE);
            return 0;
        }
        Workspace workspace = new Workspace();
        String command = args[0];
        switch (command) {
            case "print": {
                Arguments parsed = Arguments.parse(command, args, 1, PrintCommand.OPTIONS, PrintCommand.FLAGS);
                if (parsed.positional.isEmpty()) throw ToolError.usage("print needs at least one request");
                List<Request> requests = new ArrayList<>();
                for (int i = 0; i < parsed.positional.size(); i++) {
                    Request request = Request.parse(parsed.positional.get(i), "request " + (i + 1));
                    request.check();
                    requests.add(request);
                }
                return new PrintCommand(workspace, out, err).run(requests, requests.size(), parsed);
            }
            case "run": {
                Arguments parsed = Arguments.parse(command, args, 1, PrintCommand.OPTIONS, PrintCommand.FLAGS);
                if (parsed.positional.size() != 1) throw ToolError.usage("run takes one job file");
                String job = parsed.positional.get(0);
                JobFile file = JobFile.open(workspace.resolve(job), job);
                return new PrintCommand(workspace, out, err).run(file, file.size(), parsed);
            }
            case "preview":
                return new PreviewCommand(workspace, out).run(Arguments.parse(command, args, 1, PreviewCommand.OPTIONS, Set.of()));
            case "serve":
                try {
                    return new ServeCommand(workspace, out).run(Arguments.parse(command, args, 1, ServeCommand.OPTIONS, Set.of()));
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return 3;
                }
            case "check":
                return new CheckCommand(workspace, out).run(Arguments.parse(command, args, 1, Set.of(), Set.of()));
            default:
                throw ToolError.usage("unknown command " + command);
        }
    }
}
