package zt7310.tool.cli;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import picocli.CommandLine.Command;
import picocli.CommandLine.Mixin;
import picocli.CommandLine.Parameters;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;
import zt7310.tool.common.Workspace;
import zt7310.tool.drawing.Preview;
import zt7310.tool.reading.Bearings;
import zt7310.tool.reading.PrinterLanguages;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.StreamReader;
import zt7310.tool.reading.Unexplained;
import zt7310.tool.reading.Utf8Text;

/**
 * preview: draws a capture file. A capture holds the bytes without the bounds of the writes,
 * so it is read as one stream.
 */
@Command(name = "preview", description = "draw a capture file as sheets (a text grid; --preview FILE for a PDF or pictures)")
final class PreviewCommand implements ToolCommand {
    private static final int BUFFER = 1 << 16;
    /** Exit status of a capture read only in part: the reading lost its way. */
    static final int NOT_UNDERSTOOD = 1;
    /** Exit status of a preview whose sheets left out some of what they were sent. */
    static final int INCOMPLETE = 1;

    @Mixin ConfigOptions config;
    @Mixin PreviewOptions sheets;

    @Parameters(paramLabel = "CAPTURE", description = "the bytes a printer received, as --capture writes them")
    String capture;

    @Override public int run(Workspace workspace, PrintStream out, PrintStream err) {
        Preview preview = sheets.preview(workspace);
        Path file = workspace.resolve(capture);
        long size;
        byte[] start;
        try {
            size = Files.size(file);
            start = firstBytes(file);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read capture file " + capture + ": " + Failure.reason(e));
        }
        String language = PrinterLanguages.of(start, start.length);
        if (language != null) {
            throw ToolError.unusable("capture " + capture + " is " + language + ", not data for this printer: nothing drawn");
        }
        Configuration configuration = config.openIfAny(workspace, out);
        PrinterReader reader = reader(configuration);
        String noData = PrinterLanguages.noPrinterData(reader(configuration), start, start.length);
        if (noData != null) throw ToolError.unusable("capture " + capture + " is " + noData + ": nothing drawn");
        if (size == 0) {
            out.println("capture " + capture + ": 0 bytes: nothing printed, 0 sheets, no preview written");
            return 0;
        }
        out.println("capture " + capture + ": " + size + " bytes, read with " + (configuration == null ? "the standard command set"
                : "section [" + configuration.name + "] of " + configuration.shown));
        int utf8 = sheets.charset.charset() == null ? Utf8Text.sequences(start, start.length) : 0;
        if (utf8 > 0) {
            out.println("capture " + capture + ": its text looks like UTF-8 (" + utf8 + " sequences of it in the first "
                    + start.length + " bytes), which this printer does not read: it is drawn as GBK or PC437;"
                    + " --charset NAME reads another single-byte code page");
        }
        Unexplained unexplained = new Unexplained();
        Bearings bearings = new Bearings();
        preview.open();
        try {
            StreamReader stream = new StreamReader(reader, (bytes, token, at) -> {
                unexplained.piece(bytes, token, at, null);
                bearings.piece(bytes, token, at, preview::print);
            });
            try (InputStream in = Files.newInputStream(file)) {
                byte[] buffer = new byte[BUFFER];
                // Read to the end when lost too, so that the bytes not explained are all counted.
                for (int n; (n = in.read(buffer)) >= 0;) stream.take(buffer, 0, n);
            } catch (IOException e) {
                throw ToolError.unusable("cannot read capture file " + capture + ": " + Failure.reason(e));
            }
            stream.end();
            bearings.end(preview::print);
            preview.finish(out);
        } finally {
            preview.close();
        }
        if (unexplained.summary() != null) out.println(unexplained.summary());
        if (bearings.lost() != null) {
            err.println("zt7310: capture " + capture + ": " + bearings.lost());
            return NOT_UNDERSTOOD;
        }
        if (preview.incomplete()) {
            err.println("zt7310: capture " + capture + ": the preview is incomplete: sheets could not keep all they were sent"
                    + " (named above)");
            return INCOMPLETE;
        }
        return 0;
    }

    private PrinterReader reader(Configuration configuration) {
        return configuration == null ? PrinterReader.standard(sheets.charset.charset())
                : new PrinterReader(configuration.section(), sheets.charset.charset());
    }

    /** The first bytes of the file, by which its language is told. */
    private static byte[] firstBytes(Path file) throws IOException {
        try (InputStream in = Files.newInputStream(file)) {
            return in.readNBytes(PrinterLanguages.SAMPLE);
        }
    }
}
