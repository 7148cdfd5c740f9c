package zt7310.tool.port;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * A capture file: created anew, it holds exactly the bytes sent. (Devices are printer
 * lines: see LineOutput.)
 */
public final class FileOutput implements Output {
    private final Path path;
    private final String shown;
    private OutputStream stream;

    private FileOutput(Path path, String shown) {
        this.path = path;
        this.shown = shown;
    }

    public static FileOutput capture(Path path, String shown) {
        return new FileOutput(path, shown);
    }

    @Override public String describe() {
        return "capture file " + shown;
    }

    @Override public void open() throws IOException {
        stream = Files.newOutputStream(path, StandardOpenOption.WRITE, StandardOpenOption.CREATE,
                StandardOpenOption.TRUNCATE_EXISTING);
    }

    @Override public void write(byte[] bytes) throws IOException {
        stream.write(bytes);
    }

    @Override public String close() throws IOException {
        OutputStream open = stream;
        stream = null;
        if (open != null) open.close();
        return "every byte is in the file";
    }
}
