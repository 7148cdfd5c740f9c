package zt7310.tool.port;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * Bytes written raw to a file: a device node (a serial line, a USB printer), which must
 * exist, or a capture file, which is created anew and holds exactly the bytes sent.
 */
public final class FileOutput implements Output {
    private final Path path;
    private final String shown;
    private final boolean device;
    private OutputStream stream;

    private FileOutput(Path path, String shown, boolean device) {
        this.path = path;
        this.shown = shown;
        this.device = device;
    }

    public static FileOutput device(Path path, String shown) {
        return new FileOutput(path, shown, true);
    }

    public static FileOutput capture(Path path, String shown) {
        return new FileOutput(path, shown, false);
    }

    @Override public String describe() {
        return (device ? "device " : "capture file ") + shown;
    }

    @Override public void open() throws IOException {
        if (device && !Files.exists(path)) throw new NoSuchFileException(shown);
        OpenOption[] options = device
                ? new OpenOption[] {StandardOpenOption.WRITE, StandardOpenOption.APPEND}
                : new OpenOption[] {StandardOpenOption.WRITE, StandardOpenOption.CREATE, StandardOpenOption.TRUNCATE_EXISTING};
        stream = Files.newOutputStream(path, options);
    }

    @Override public void write(byte[] bytes) throws IOException {
        stream.write(bytes);
        if (device) stream.flush();
    }

    @Override public String close() throws IOException {
        OutputStream open = stream;
        stream = null;
        if (open != null) open.close();
        return device ? "the device took every byte" : "every byte is in the file";
    }
}
