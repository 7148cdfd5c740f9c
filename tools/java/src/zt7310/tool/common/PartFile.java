package zt7310.tool.common;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/**
 * A file written under its name with ".part" added and renamed to its name once complete,
 * so that nobody who reads it (a viewer, the virtual printer's page) finds half of it.
 */
public final class PartFile {
    private final Path file;
    private final Path part;
    private final OutputStream stream;
    private boolean done;

    private PartFile(Path file, Path part, OutputStream stream) {
        this.file = file;
        this.part = part;
        this.stream = stream;
    }

    /** Starts the file; a folder of its name is refused now rather than at the rename. */
    public static PartFile create(Path file) throws IOException {
        if (Files.isDirectory(file)) throw new FileSystemException(file.toString(), null, "is a directory");
        Path part = file.resolveSibling(file.getFileName() + ".part");
        return new PartFile(file, part, Files.newOutputStream(part));
    }

    /** Where the file's bytes go; {@link #complete} closes it. */
    public OutputStream stream() {
        return stream;
    }

    /** Closes the file and gives it its name. */
    public void complete() throws IOException {
        if (done) return;
        done = true;
        stream.close();
        Files.move(part, file, StandardCopyOption.ATOMIC_MOVE);
    }

    /** Closes the file and deletes it: it will never be complete. */
    public void abandon() {
        if (done) return;
        done = true;
        try {
            stream.close();
        } catch (IOException e) {
            // It is deleted all the same.
        }
        try {
            Files.deleteIfExists(part);
        } catch (IOException e) {
            // Left behind under its .part name, which no reader takes for the file.
        }
    }
}
