package zt7310.tool.serve;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.nio.file.Files;
import java.util.Set;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import zt7310.tool.common.Failure;
import zt7310.tool.common.HostPort;

/**
 * The raw printer port: each connection is one job, taken until the client closes its
 * side, goes quiet for the idle time, has taken the most time a job may take, or has sent
 * the most a job may hold. A job taken in full is confirmed as a raw-port printer does, by
 * closing the connection; a job cut short is ended with a reset, so that its sender cannot
 * take it for delivered. A connection that ends before its first byte is no job: it is
 * counted, and closed.
 *
 * Taking a job in only writes its bytes to its folder; it is read once it is all in, by
 * the job list's readers. So CONNECTIONS jobs come in at once, a few slow clients leave the
 * others room, and each is bounded in time. The next connections wait in a short queue,
 * and a client beyond that is turned away at once: no number of clients makes the printer
 * hold more.
 */
final class JobListener {
    static final int CONNECTIONS = 32;
    private static final int WAITING = 32;
    private static final int BUFFER = 1 << 16;
    private static final long STOP_WAIT_SECONDS = 10;

    private final ServerSocket server;
    private final JobList jobs;
    private final long maxBytes;
    private final int idleMillis;
    private final long jobMillis;
    private final PrintStream log;
    private final Set<Socket> open = ConcurrentHashMap.newKeySet();
    private final ThreadPoolExecutor workers;
    private final Thread acceptor;
    private volatile boolean stopping;

    JobListener(ServerSocket server, JobList jobs, long maxBytes, int idleSeconds, int jobSeconds, PrintStream log) {
        this.server = server;
        this.jobs = jobs;
        this.maxBytes = maxBytes;
        this.idleMillis = idleSeconds * 1000;
        this.jobMillis = jobSeconds * 1000L;
        this.log = log;
        workers = new ThreadPoolExecutor(CONNECTIONS, CONNECTIONS, 0, TimeUnit.SECONDS, new ArrayBlockingQueue<>(WAITING),
                runnable -> daemon(runnable, "zt7310 job intake"));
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
        for (Socket socket : open) reset(socket);
        workers.shutdown();
        workers.awaitTermination(STOP_WAIT_SECONDS, TimeUnit.SECONDS);
        acceptor.join(TimeUnit.SECONDS.toMillis(STOP_WAIT_SECONDS));
    }

    private void accept() {
        while (!stopping) {
            Socket socket;
            try {
                socket = server.accept();
            } catch (IOException e) {
                if (!stopping) log.println("printer port: " + Failure.reason(e));
                continue;
            }
            open.add(socket);
            try {
                workers.execute(() -> take(socket));
            } catch (RejectedExecutionException e) {
                log.println("turned away " + client(socket) + ": " + CONNECTIONS + " jobs coming in and " + WAITING + " waiting");
                reset(socket);
            }
        }
    }

    private void take(Socket socket) {
        String client = client(socket);
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(jobMillis);
        Job job = null;
        OutputStream raw = null;
        End end;
        try (InputStream in = socket.getInputStream()) {
            if (stopping) throw new IOException("the printer is stopping");
            byte[] buffer = new byte[BUFFER];
            long taken = 0;
            while (true) {
                int wait = nextWait(deadline);
                if (wait <= 0) {
                    end = new End("cut after " + jobMillis / 1000 + " s, the most a job may take", true);
                    break;
                }
                socket.setSoTimeout(wait);
                int n;
                try {
                    n = in.read(buffer, 0, (int) Math.min(buffer.length, Math.max(1, maxBytes - taken)));
                } catch (SocketTimeoutException e) {
                    // A shorter wait was the job's time running out: the loop's start cuts it.
                    if (wait < idleMillis) continue;
                    end = new End("the client sent nothing for " + idleMillis / 1000 + " s", false);
                    break;
                }
                if (n < 0) {
                    end = new End("the client closed the connection", false);
                    break;
                }
                // One byte past the most a job holds tells a job that fills it from one that goes on.
                if (taken == maxBytes) {
                    end = new End("cut at " + maxBytes + " bytes, the most a job may hold", true);
                    break;
                }
                if (job == null) {
                    try {
                        job = jobs.start(client);
                        raw = Files.newOutputStream(job.folder.resolve(Job.RAW));
                    } catch (IOException | RuntimeException e) {
                        log.println("turned away " + client + ": cannot keep a job: " + e.getMessage());
                        if (job != null) jobs.received(job, "cut as its bytes cannot be kept: " + e.getMessage(), true);
                        reset(socket);
                        return;
                    }
                }
                try {
                    raw.write(buffer, 0, n);
                } catch (IOException e) {
                    end = new End("cut as its bytes cannot be kept: " + Failure.reason(e), true);
                    break;
                }
                job.took(n);
                taken += n;
            }
            if (end.cut()) reset(socket);
        } catch (IOException e) {
            end = stopping ? new End("cut when the printer stopped", true)
                    : new End("the connection failed: " + Failure.reason(e), false);
        } finally {
            // A job taken in full is confirmed by this close; one cut was reset above.
            closeQuietly(socket);
            open.remove(socket);
        }
        if (job == null) {
            if (!stopping) jobs.emptyConnection();
            return;
        }
        try {
            raw.close();
        } catch (IOException e) {
            if (!end.cut()) end = new End("cut as its bytes cannot be kept: " + Failure.reason(e), true);
        }
        jobs.received(job, end.how(), end.cut());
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

    private static void closeQuietly(Socket socket) {
        try {
            socket.close();
        } catch (IOException e) {
            // Closed already.
        }
    }
}
