package zt7310.tool.serve;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * Makes what was written survive a power cut before a sender is told its job is taken: a
 * file's bytes, and a folder's list of names (a new file or folder is lost with the power
 * unless the folder that holds it is synced too).
 */
final class Durable {
    /** Windows syncs a folder with its files and cannot open one to sync it. */
    private static final boolean FOLDERS = !System.getProperty("os.name", "").startsWith("Windows");

    private Durable() {}

    static void file(FileChannel file) throws IOException {
        file.force(true);
    }

    static void folder(Path folder) throws IOException {
        if (!FOLDERS) return;
        try (FileChannel channel = FileChannel.open(folder, StandardOpenOption.READ)) {
            channel.force(true);
        }
    }
}
