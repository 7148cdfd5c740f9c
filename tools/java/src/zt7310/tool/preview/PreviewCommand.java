package zt7310.tool.preview;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Set;
import zt7310.tool.check.ConfigFile;
import zt7310.tool.common.Arguments;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.driver.Section;

/**
 * preview: draws a capture file. A capture holds the bytes without the bounds of the writes,
 * so it is read as one stream.
 */
public final class PreviewCommand {
    public static final Set<String> OPTIONS = Set.of("config", "section", "png");

    private final Workspace workspace;
    private final PrintStream out;

    public PreviewCommand(Workspace workspace, PrintStream out) {
        this.workspace = workspace;
        this.out = out;
    }

    public int run(Arguments args) {
        if (args.positional.size() != 1) throw ToolError.usage("preview takes one capture file");
        String shown = args.positional.get(0);
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(workspace.resolve(shown));
        } catch (IOException e) {
            throw ToolError.unusable("cannot read capture file " + shown + ": " + Failure.reason(e));
        }
        String configShown = args.value("config") == null ? Workspace.DEFAULT_CONFIG : args.value("config");
        workspace.useConfiguration(configShown);
        String sectionName = ConfigFile.chooseSection(args.value("section"), configShown);
        PrinterReader reader = new PrinterReader(Section.load(sectionName));
        out.println("capture " + shown + ": " + bytes.length + " bytes, read with section [" + sectionName + "] of " + configShown);
        Path png = args.value("png") == null ? null : workspace.resolve(args.value("png"));
        Preview.show(List.of(bytes), reader, png, args.value("png"), out);
        return 0;
    }
}
