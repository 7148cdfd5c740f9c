package zt7310.tool.serve;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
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
 * side, goes quiet for the idle time, or has sent the most a job may hold. A job taken in
 * full is confirmed as a raw-port printer does, by closing the connection; a job cut short
 * is ended with a reset, so that its sender cannot take it for delivered.
 *
 * A few jobs are taken at once, the next ones wait in a short queue, and a client beyond
 * that is turned away at once: no number of clients makes the printer hold more.
 */
final class JobListener {
    static final int CLIENTS = 4;
    private static final int WAITING = 32;
    private static final int BUFFER = 1 << 16;
    private static final long STOP_WAIT_SECONDS = 10;

    private final ServerSocket server;
    private final JobList jobs;
    private final long maxBytes;
    private final int idleMillis;
    private final PrintStream log;
    private final Set<Socket> open = ConcurrentHashMap.newKeySet();
    private final ThreadPoolExecutor workers;
    private final Thread acceptor;
    private volatile boolean stopping;

    JobListener(ServerSocket server, JobList jobs, long maxBytes, int idleSeconds, PrintStream log) {
        this.server = server;
        this.jobs = jobs;
        this.maxBytes = maxBytes;
        this.idleMillis = idleSeconds * 1000;
        this.log = log;
        workers = new ThreadPoolExecutor(CLIENTS, CLIENTS, 0, TimeUnit.SECONDS, new ArrayBlockingQueue<>(WAITING),
                runnable -> daemon(runnable, "zt7310 job"));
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
     * waits, bounded, for the jobs' last sheets.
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
                log.println("turned away " + client(socket) + ": " + CLIENTS + " jobs coming in and " + WAITING + " waiting");
                reset(socket);
            }
        }
    }

    private void take(Socket socket) {
        String client = client(socket);
        Job job;
        try {
            if (stopping) throw new IOException("the printer is stopping");
            job = jobs.start(client);
        } catch (IOException | RuntimeException e) {
            log.println("turned away " + client + ": cannot keep a job: " + e.getMessage());
            reset(socket);
            return;
        }
        End end;
        try (InputStream in = socket.getInputStream()) {
            socket.setSoTimeout(idleMillis);
            end = read(in, job);
            if (end.cut()) reset(socket);
        } catch (SocketTimeoutException e) {
            end = new End("the client sent nothing for " + idleMillis / 1000 + " s", false);
        } catch (IOException e) {
            end = stopping ? new End("cut when the printer stopped", true)
                    : new End("the connection failed: " + Failure.reason(e), false);
        } finally {
            // A job taken in full is confirmed by this close; one cut was reset above.
            closeQuietly(socket);
            open.remove(socket);
        }
        job.end(end.how(), end.cut());
        log.println(job.summary());
        jobs.letGo();
    }

    /** How a job ended, in a few words; cut: not all of it was taken. */
    private record End(String how, boolean cut) {}

    /** Reads the job to its end. */
    private End read(InputStream in, Job job) throws IOException {
        byte[] buffer = new byte[BUFFER];
        long taken = 0;
        while (true) {
            int n = in.read(buffer, 0, (int) Math.min(buffer.length, Math.max(1, maxBytes - taken)));
            if (n < 0) return new End("the client closed the connection", false);
            // One byte past the most a job holds tells a job that fills it from one that goes on.
            if (taken == maxBytes) return new End("cut at " + maxBytes + " bytes, the most a job may hold", true);
            String failure = job.take(buffer, n);
            if (failure != null) return new End("cut " + failure, true);
            taken += n;
        }
    }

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
