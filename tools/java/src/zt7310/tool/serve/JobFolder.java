package zt7310.tool.serve;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;

/**
 * Where the jobs are kept: a data folder that outlives the printer (--data), locked while
 * one printer uses it, or a temporary folder deleted when the printer stops. Either is
 * readable by its owner only: print jobs hold the customers' data.
 */
final class JobFolder implements AutoCloseable {
    private static final String LOCK = "serve.lock";

    final Path path;
    private final boolean temporary;
    private final FileChannel lockFile;
    private final FileLock lock;

    private JobFolder(Path path, boolean temporary, FileChannel lockFile, FileLock lock) {
        this.path = path;
        this.temporary = temporary;
        this.lockFile = lockFile;
        this.lock = lock;
    }

    static JobFolder temporary() {
        try {
            return new JobFolder(Files.createTempDirectory("zt7310-serve-"), true, null, null);
        } catch (IOException e) {
            throw ToolError.unusable("cannot make a folder for the jobs: " + Failure.reason(e));
        }
    }

    /** The data folder, made when missing; shown: as the user gave it. */
    static JobFolder data(Path folder, String shown) {
        FileChannel channel = null;
        try {
            if (!Files.isDirectory(folder)) {
                if (FileSystems.getDefault().supportedFileAttributeViews().contains("posix")) {
                    Files.createDirectories(folder, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
                } else {
                    Files.createDirectories(folder);
                }
            }
            channel = FileChannel.open(folder.resolve(LOCK), StandardOpenOption.CREATE, StandardOpenOption.WRITE);
            FileLock lock = channel.tryLock();
            if (lock == null) {
                channel.close();
                throw ToolError.unusable("another printer keeps its jobs in " + shown);
            }
            return new JobFolder(folder, false, channel, lock);
        } catch (IOException e) {
            if (channel != null) {
                try {
                    channel.close();
                } catch (IOException closing) {
                    e.addSuppressed(closing);
                }
            }
            throw ToolError.unusable("cannot keep the jobs in " + shown + ": " + Failure.reason(e));
        }
    }

    /** Deletes a temporary folder; lets go of a data folder, which stays. */
    @Override public void close() {
        if (temporary) {
            JobList.delete(path);
            return;
        }
        try {
            lock.release();
            lockFile.close();
        } catch (IOException e) {
            // The lock goes with the process.
        }
    }
}
