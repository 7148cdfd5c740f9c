package zt7310.tool.serve;

import java.io.IOException;
import java.nio.file.Path;

/**
 * Syncs a folder for many threads at once: each returns once a sync that began after it
 * asked has ended, so jobs ending together share one sync of the folder of the jobs rather
 * than wait for one each. A thread whose own sync fails throws; the others try again.
 */
final class GroupSync {
    private final Path folder;
    private long asked;
    private long synced;
    private boolean running;

    GroupSync(Path folder) {
        this.folder = folder;
    }

    void sync() throws IOException {
        long upTo;
        boolean interrupted = false;
        synchronized (this) {
            long mine = ++asked;
            while (synced < mine && running) {
                try {
                    wait();
                } catch (InterruptedException e) {
                    // A job's confirmation waits for its sync whatever else asks the thread to stop.
                    interrupted = true;
                }
            }
            if (interrupted) Thread.currentThread().interrupt();
            if (synced >= mine) return;
            running = true;
            upTo = asked;
        }
        boolean done = false;
        try {
            Durable.folder(folder);
            done = true;
        } finally {
            synchronized (this) {
                running = false;
                if (done) synced = Math.max(synced, upTo);
                notifyAll();
            }
        }
    }
}
