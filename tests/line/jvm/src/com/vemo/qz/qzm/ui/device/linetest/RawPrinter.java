package com.vemo.qz.qzm.ui.device.linetest;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.util.ArrayList;
import java.util.List;

/**
 * A raw-port printer on loopback whose "paper" is what it read, job by job: it reads each
 * connection to its end and closes it, as raw-port printers do, or, given a bound, reads
 * that many bytes of a job and then stops reading with the connection open (a printer that
 * jammed mid-entry). One that holds its jobs reads each to its end and keeps the
 * connection open, as a printer still busy with it.
 */
final class RawPrinter implements AutoCloseable {
    private final ServerSocket server;
    private final long readAtMost;
    private final boolean holds;
    private final List<ByteArrayOutputStream> jobs = new ArrayList<>();
    private final List<Socket> held = new ArrayList<>();
    private final Thread taker;
    // Open until resume(): a stopped printer reads nothing.
    private final java.util.concurrent.CountDownLatch running = new java.util.concurrent.CountDownLatch(1);

    RawPrinter(long readAtMost) throws IOException {
        this(readAtMost, false);
    }

    RawPrinter(long readAtMost, boolean holds) throws IOException {
        this.server = new ServerSocket(0, 8, InetAddress.getLoopbackAddress());
        this.readAtMost = readAtMost;
        this.holds = holds;
        this.taker = new Thread(this::take, "raw printer");
        taker.setDaemon(true);
        taker.start();
    }

    /** Stops reading until resume(): for a printer made stopped, call before its first job. */
    RawPrinter stopped() {
        stopped = true;
        return this;
    }

    private volatile boolean stopped;

    /** A stopped printer goes on. */
    void resume() {
        running.countDown();
    }

    int port() {
        return server.getLocalPort();
    }

    private void take() {
        try {
            for (;;) {
                Socket job = server.accept();
                ByteArrayOutputStream paper = new ByteArrayOutputStream();
                synchronized (this) {
                    jobs.add(paper);
                    held.add(job);
                }
                Thread reader = new Thread(() -> read(job, paper), "raw printer's job");
                reader.setDaemon(true);
                reader.start();
            }
        } catch (IOException e) {
            // closed
        }
    }

    private void read(Socket job, ByteArrayOutputStream paper) {
        byte[] buffer = new byte[4096];
        long read = 0;
        try (InputStream in = job.getInputStream()) {
            if (stopped) {
                running.await();
            }
            while (read < readAtMost) {
                int n = in.read(buffer, 0, (int) Math.min(buffer.length, readAtMost - read));
                if (n < 0 && holds) {
                    break;
                }
                if (n < 0) {
                    job.close();
                    return;
                }
                synchronized (this) {
                    paper.write(buffer, 0, n);
                }
                read += n;
            }
            // Jammed: the connection stays open and nothing more is read.
            Thread.sleep(Long.MAX_VALUE);
        } catch (IOException | InterruptedException e) {
            // the job was cut off
        }
    }

    /** The bytes of each job received so far. */
    synchronized List<byte[]> jobs() {
        List<byte[]> copy = new ArrayList<>();
        for (ByteArrayOutputStream job : jobs) copy.add(job.toByteArray());
        return copy;
    }

    /** How many bytes the printer has read, all jobs together. */
    synchronized long read() {
        long total = 0;
        for (ByteArrayOutputStream job : jobs) total += job.size();
        return total;
    }

    @Override
    public void close() throws IOException {
        server.close();
        synchronized (this) {
            for (Socket socket : held) socket.close();
        }
    }
}
