package zt7310.tool.cli;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;

/**
 * A job file: UTF-8 text with one request per line ("COMMAND | TEXT", see {@link Request}).
 * Blank lines and lines starting with '#' are skipped.
 */
public final class JobFile {
    private JobFile() {}

    public static List<Request> read(Path file, String shown) {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (IOException e) {
            throw ToolError.unusable("cannot read job file " + shown + ": " + Failure.reason(e));
        }
        String text;
        try {
            text = StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(bytes)).toString();
        } catch (CharacterCodingException e) {
            throw ToolError.unusable("job file " + shown + " is not UTF-8 text");
        }
        List<Request> requests = new ArrayList<>();
        String[] lines = text.split("\n", -1);
        for (int i = 0; i < lines.length; i++) {
            String line = lines[i].endsWith("\r") ? lines[i].substring(0, lines[i].length() - 1) : lines[i];
            if (line.isBlank() || line.startsWith("#")) continue;
            requests.add(Request.parse(line, "line " + (i + 1)));
        }
        if (requests.isEmpty()) throw ToolError.unusable("job file " + shown + " holds no request");
        return requests;
    }
}
