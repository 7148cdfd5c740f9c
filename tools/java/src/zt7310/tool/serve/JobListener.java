package zt7310.tool.serve;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.StandardOpenOption;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import zt7310.tool.common.Failure;
import zt7310.tool.common.HostPort;

/**
 * The raw printer port: each connection is one job, taken until the client closes its
 * side, goes quiet for the idle time, has taken the most time a job may take, or has sent
 * the most a job may hold.
 *
 * A job is confirmed as a raw-port printer does, by closing the connection, and only once
 * its bytes and figures are on disk (synced). Every other end is a reset: each connection
 * is set to linger 0 as it is taken, so that should the process die (a kill, the OOM
 * killer) the kernel resets it rather than close it in order on the printer's behalf for
 * a job read but not yet synced; the orderly close is made here, after the sync. So a
 * connection whose bytes were not all kept (a job cut, a full disk, figures that cannot be
 * written, a stop) is reset, and its sender cannot take it for delivered. A connection
 * that ends before its first byte is no job: it is counted, and closed.
 *
 * Taking a job in only writes its bytes to its folder; it is read once it is all in, by
 * the job list's readers. CONNECTIONS jobs come in at once, each bounded in time; while
 * that many are coming in, or while the disk has no room, the next senders wait in the
 * port's queue, as they do for a busy printer. So that slow or idle senders cannot hold
 * every slot, the first of them is taken and held meanwhile, and the job of a sender
 * below the least rate is cut to make room for it.
 */
final class JobListener {
    static final int CONNECTIONS = 32;
    private static final int BUFFER = 1 << 16;
    private static final long STOP_WAIT_SECONDS = 10;

    private final ServerSocket server;
    private final JobList jobs;
    private final Disk disk;
    private final long maxBytes;
    private final int idleMillis;
    private final long jobMillis;
    private final PrintStream log;
    private final Set<Socket> open = ConcurrentHashMap.newKeySet();
    private final Semaphore room = new Semaphore(CONNECTIONS);
    private final ExecutorService workers;
    private final Thread acceptor;
    private volatile boolean stopping;

    JobListener(ServerSocket server, JobList jobs, Disk disk, long maxBytes, int idleSeconds, int jobSeconds, PrintStream log) {
        this.server = server;
        this.jobs = jobs;
        this.disk = disk;
        this.maxBytes = maxBytes;
        this.idleMillis = idleSeconds * 1000;
        this.jobMillis = jobSeconds * 1000L;
        this.log = log;
        // No task ever waits: one is given only when room was taken for it.
        workers = Executors.newFixedThreadPool(CONNECTIONS, runnable -> daemon(runnable, "zt7310 job intake"));
        acceptor = daemon(this::accept, "zt7310 printer port");
    }

    private static Thread daemon(Runnable runnable, String name) {
        Thread thread = new Thread(runnable, name);
        thread.setDaemon(true);
        return thread;
    }

    void start() {
        acceptor.start();
    }

    /** Why no connection is taken now, all the slots being held by jobs coming in; else null. */
    String full() {
        return room.availablePermits() == 0 && !stopping
                ? "intake is full: " + CONNECTIONS + " jobs are coming in, the most taken at once; senders wait" : null;
    }

    /**
     * Takes no more connections, resets those open (their jobs end, cut, and are kept) and
     * waits, bounded, for their last bytes to be written.
     */
    void stop() throws InterruptedException {
        stopping = true;
        try {
            server.close();
        } catch (IOException e) {
            // Closing is all that is wanted.
        }
        acceptor.interrupt();
        for (Socket socket : open) reset(socket);
        workers.shutdown();
        workers.awaitTermination(STOP_WAIT_SECONDS, TimeUnit.SECONDS);
        acceptor.join(TimeUnit.SECONDS.toMillis(STOP_WAIT_SECONDS));
    }

    private void accept() {
        while (!stopping) {
            try {
                disk.awaitRoom(jobs::roomAgain);
            } catch (InterruptedException e) {
                return;
            }
            Socket socket;
            try {
                socket = server.accept();
            } catch (IOException e) {
                if (!stopping) log.println("printer port: " + Failure.reason(e));
                continue;
            }
            open.add(socket);
            try {
                socket.setSoLinger(true, 0);
            } catch (IOException e) {
                // Already reset by its client: its read fails at once.
            }
            // Held, unread, until a slot is free: the next senders wait in the port's queue meanwhile.
            try {
                takeRoom();
            } catch (InterruptedException e) {
                reset(socket);
                return;
            }
            Intake intake = new Intake(socket);
            intakes.add(intake);
            try {
                workers.execute(() -> {
                    try {
                        take(socket, intake);
                    } finally {
                        intakes.remove(intake);
                        open.remove(socket);
                        room.release();
                    }
                });
            } catch (RejectedExecutionException e) {
                // Stopping.
                intakes.remove(intake);
                reset(socket);
                room.release();
            }
        }
    }

    /**
     * Takes a slot for a connection: at once if one is free; else, while a sender falls
     * below the least rate, its job is cut to make room; else once a job ends.
     */
    private void takeRoom() throws InterruptedException {
        if (room.tryAcquire()) return;
        cutSlowest();
        while (!room.tryAcquire(1, TimeUnit.SECONDS)) {
            if (stopping) throw new InterruptedException("stopping");
            cutSlowest();
        }
    }

    /** Cuts the job of the slowest sender below the least rate, if there is one. */
    private void cutSlowest() {
        long now = System.nanoTime();
        Intake slowest = null;
        double least = Double.MAX_VALUE;
        for (Intake intake : intakes) {
            // One all in is being kept: cut now, its sender would send it again for nothing.
            if (intake.allIn) continue;
            double rate = intake.rate(now);
            if (rate < least) {
                least = rate;
                slowest = intake;
            }
        }
        if (slowest == null || least >= LEAST_BYTES) return;
        slowest.slow = true;
        reset(slowest.socket);
    }

    /**
     * The least a sender must keep up, on average since it connected, to keep its slot
     * while others wait for one: LEAST_BYTES per LEAST_SECONDS. Below it, its job is cut
     * only when a new connection finds every slot held.
     */
    static final long LEAST_BYTES = 256;
    static final long LEAST_SECONDS = 10;

    /** The jobs coming in, one a slot. */
    private final Set<Intake> intakes = ConcurrentHashMap.newKeySet();

    /** A connection in its slot: the job's folder and its raw.bin, once its first bytes came. */
    private static final class Intake {
        final long connected = System.nanoTime();
        final Socket socket;
        volatile long bytes;
        /** Cut to make room for a waiting sender. */
        volatile boolean slow;
        /** Its reading has ended. */
        volatile boolean allIn;
        Job job;
        FileChannel raw;

        Intake(Socket socket) {
            this.socket = socket;
        }

        /** Bytes per LEAST_SECONDS since it connected; above the least rate until LEAST_SECONDS have passed. */
        double rate(long now) {
            double seconds = (now - connected) / 1e9;
            if (seconds < LEAST_SECONDS) return Double.MAX_VALUE;
            return bytes * LEAST_SECONDS / seconds;
        }
    }

    private void take(Socket socket, Intake intake) {
        try {
            // The disk may have filled since this connection was taken: its bytes wait in it meanwhile.
            disk.awaitRoom(jobs::roomAgain);
        } catch (InterruptedException e) {
            reset(socket);
            return;
        }
        String client = client(socket);
        End end;
        try {
            end = receive(socket, client, intake);
            intake.allIn = true;
        } catch (IOException e) {
            if (stopping) {
                end = new End("cut when the printer stopped", true);
            } else if (intake.slow) {
                end = new End("cut as the client sent less than " + LEAST_BYTES + " bytes per " + LEAST_SECONDS
                        + " s while other senders waited", true);
            } else {
                end = new End("the connection failed: " + Failure.reason(e), false);
            }
        }
        if (end == null) {
            // Its first bytes could not be kept: no job.
            jobs.refused();
            reset(socket);
            return;
        }
        Job job = intake.job;
        if (job == null) {
            // Nothing was taken, so an orderly close claims nothing; a stop's is a reset all the same.
            if (stopping) {
                reset(socket);
            } else {
                jobs.emptyConnection();
                confirm(socket);
            }
            return;
        }
        try (FileChannel raw = intake.raw) {
            if (raw != null) Durable.file(raw);
        } catch (IOException e) {
            if (!end.cut()) end = new End("cut as its bytes cannot be kept: " + Failure.reason(e), true);
        }
        String failure = jobs.received(job, end.how(), end.cut());
        // The sender learns its job is taken from this close, once the job is on disk; else from a reset that it is not.
        if (end.cut() || failure != null) {
            reset(socket);
        } else {
            confirm(socket);
        }
    }

    /** Reads the job into its folder; returns how it ended, or null when no job could be kept for it. */
    private End receive(Socket socket, String client, Intake intake) throws IOException {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(jobMillis);
        InputStream in = socket.getInputStream();
        if (stopping) throw new IOException("the printer is stopping");
        byte[] buffer = new byte[BUFFER];
        long taken = 0;
        while (true) {
            int wait = nextWait(deadline);
            if (wait <= 0) return new End("cut after " + jobMillis / 1000 + " s, the most a job may take", true);
            socket.setSoTimeout(wait);
            int n;
            try {
                n = in.read(buffer, 0, (int) Math.min(buffer.length, Math.max(1, maxBytes - taken)));
            } catch (SocketTimeoutException e) {
                // A shorter wait was the job's time running out: the loop's start cuts it.
                if (wait < idleMillis) continue;
                // Its sender has not said the job is complete: it is cut, and it learns so by a reset.
                return new End("cut as the client sent nothing for " + idleMillis / 1000 + " s", true);
            }
            if (n < 0) return new End("the client closed the connection", false);
            // One byte past the most a job holds tells a job that fills it from one that goes on.
            if (taken == maxBytes) return new End("cut at " + maxBytes + " bytes, the most a job may hold", true);
            if (intake.job == null) {
                try {
                    intake.job = jobs.start(client);
                } catch (IOException | RuntimeException e) {
                    log.println("refused " + client + ": cannot keep a job: " + e.getMessage());
                    return null;
                }
                try {
                    intake.raw = FileChannel.open(intake.job.folder.resolve(Job.RAW), StandardOpenOption.CREATE_NEW,
                            StandardOpenOption.WRITE);
                } catch (IOException e) {
                    return new End("cut as its bytes cannot be kept: " + Failure.reason(e), true);
                }
            }
            ByteBuffer bytes = ByteBuffer.wrap(buffer, 0, n);
            while (bytes.hasRemaining()) {
                int written;
                try {
                    written = intake.raw.write(bytes);
                } catch (IOException e) {
                    return new End("cut as its bytes cannot be kept: " + Failure.reason(e), true);
                }
                intake.job.took(written);
                taken += written;
                intake.bytes = taken;
            }
        }
    }

    /** How long the next read may wait: the idle time, or less when the job's time runs out sooner; 0 when it has. */
    private int nextWait(long deadline) {
        long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
        return (int) Math.max(0, Math.min(idleMillis, left));
    }

    /** How a job ended, in a few words; cut: not all of it was taken. */
    private record End(String how, boolean cut) {}

    private static String client(Socket socket) {
        return HostPort.show((java.net.InetSocketAddress) socket.getRemoteSocketAddress());
    }

    private void reset(Socket socket) {
        try {
            socket.setSoLinger(true, 0);
        } catch (IOException e) {
            // Closed already.
        }
        closeQuietly(socket);
        open.remove(socket);
    }

    /** The orderly close that tells the sender all it sent is kept: made only once it is. */
    private void confirm(Socket socket) {
        try {
            socket.setSoLinger(false, 0);
        } catch (IOException e) {
            // Closed already: reset, or gone with its client.
        }
        closeQuietly(socket);
        open.remove(socket);
    }

    private static void closeQuietly(Socket socket) {
        try {
            socket.close();
        } catch (IOException e) {
            // Closed already.
        }
    }
}
