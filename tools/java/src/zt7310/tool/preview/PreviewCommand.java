package zt7310.tool.preview;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.Set;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;

/**
 * preview: draws a capture file. A capture holds the bytes without the bounds of the writes,
 * so it is read as one stream.
 */
public final class PreviewCommand {
    public static final Set<String> OPTIONS = options();
    private static final int BUFFER = 1 << 16;

    private final Workspace workspace;
    private final PrintStream out;

    public PreviewCommand(Workspace workspace, PrintStream out) {
        this.workspace = workspace;
        this.out = out;
    }

    private static Set<String> options() {
        Set<String> options = new HashSet<>(Preview.OPTIONS);
        options.addAll(Set.of("config", "section", "png"));
        return Set.copyOf(options);
    }

    public int run(Arguments args) {
        if (args.positional.size() != 1) throw ToolError.usage("preview takes one capture file");
        if (args.value("png") != null && args.value("preview") != null) throw ToolError.usage("give --preview or --png, not both");
        Preview preview = Preview.fromArguments(args, args.value("png") != null ? "png" : "preview", true, workspace);
        String shown = args.positional.get(0);
        Path capture = workspace.resolve(shown);
        long size;
        try {
            size = Files.size(capture);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read capture file " + shown + ": " + Failure.reason(e));
        }
        Configuration configuration = Configuration.choose(args, workspace);
        PrinterReader reader = new PrinterReader(configuration.load(), preview.charset());
        out.println("capture " + shown + ": " + size + " bytes, read with section [" + configuration.section + "] of "
                + configuration.shown);
        preview.open();
        Unexplained unexplained = new Unexplained();
        StreamReader stream = new StreamReader(reader, (bytes, token, at) -> {
            unexplained.piece(bytes, token, at, null);
            preview.print(token);
        });
        try (InputStream in = Files.newInputStream(capture)) {
            byte[] buffer = new byte[BUFFER];
            for (int n; (n = in.read(buffer)) >= 0;) stream.take(buffer, 0, n);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read capture file " + shown + ": " + Failure.reason(e));
        }
        stream.end();
        preview.finish(out);
        if (unexplained.summary() != null) out.println(unexplained.summary());
        return 0;
    }
}
