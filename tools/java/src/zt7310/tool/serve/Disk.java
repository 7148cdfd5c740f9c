package zt7310.tool.serve;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.FileStore;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The room left on the disk of the jobs. Below RESERVE no connection is taken: senders wait
 * as for a busy printer, rather than have a job cut, and the printer takes jobs again by
 * itself once there is room. Each change is logged once.
 */
final class Disk {
    static final long RESERVE = 1L << 20;
    private static final long CHECK_MILLIS = 1000;

    /** Free bytes (-1 when unknown), and why jobs are not taken, or null while they are. */
    record State(long free, String full) {}

    private final FileStore store;
    private final PrintStream log;
    private String full;

    Disk(Path root, PrintStream log) throws IOException {
        this.store = Files.getFileStore(root);
        this.log = log;
    }

    long free() {
        try {
            return store.getUsableSpace();
        } catch (IOException e) {
            return -1;
        }
    }

    /** As it is now: the page shows a disk that filled before any sender had to wait. */
    State state() {
        long free = free();
        return new State(free, free >= 0 && free < RESERVE ? full(free) : null);
    }

    private static String full(long free) {
        return "the disk is full: " + free + " bytes free, " + RESERVE + " needed to take a job";
    }

    /**
     * Returns once the disk has RESERVE bytes free, checking each second; back: run when
     * there is room again after a wait.
     */
    void awaitRoom(Runnable back) throws InterruptedException {
        while (true) {
            long free = free();
            if (free < 0 || free >= RESERVE) {
                synchronized (this) {
                    if (full == null) return;
                    full = null;
                }
                log.println("the disk has room again (" + free + " bytes free): jobs are taken again");
                back.run();
                return;
            }
            synchronized (this) {
                if (full == null) {
                    full = full(free);
                    log.println(full + "; senders wait until there is room");
                }
            }
            Thread.sleep(CHECK_MILLIS);
        }
    }
}
