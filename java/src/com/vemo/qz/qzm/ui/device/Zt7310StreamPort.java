package com.vemo.qz.qzm.ui.device;

import java.io.Closeable;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

/**
 * A ready-made port that sends the driver's bytes to an {@link OutputStream}: a file, a
 * device node (a serial line, a USB printer) or a printer's raw TCP port. Pass it to
 * {@link Zt7310#initialize}, and {@link #close()} it when the application is done with the
 * printer. Use it as it is, or copy it as the start of a port of your own.
 *
 * <p>For a real printer line (a serial line, a USB printer, a network printer or a print
 * queue) {@link Zt7310LinePort} is the port to use: it sets the line up, bounds every wait,
 * can be cancelled, asks the printer's status and confirms the end of each job.
 *
 * <p>A stream carries bytes one way only, so the printer cannot be asked anything: every
 * status question answers 0 (ready), and {@code INIT} and {@code INP} do not wait. Each
 * write goes to the stream at once, without buffering of its own, so the printer receives
 * the bytes of a request while the request runs.
 *
 * <p>A write that fails throws {@link UncheckedIOException}: the driver stops the request
 * and the exception reaches the caller of {@link Zt7310#execute}, so bytes that did not
 * leave are never reported as printed. A failed flush in {@link #close(byte)} throws the
 * same way to the caller of {@link Zt7310#deviceClose}.
 *
 * <p>The driver's {@code deviceClose}, and a {@code PAUSE} request, call
 * {@link #close(byte)}, which flushes the stream and leaves it open: requests after a
 * {@code PAUSE} still reach the printer. Only {@link #close()} ends the stream.
 */
public class Zt7310StreamPort implements Zt7310Port, Closeable {
    private final OutputStream out;
    private long bytesWritten;
    private boolean closed;

    /**
     * A port over the given stream, which the port then owns: {@link #close()} closes it.
     *
     * @param out where the bytes go; wrap it in a buffered stream only if a delay until
     *     {@link #close(byte)} is acceptable
     */
    public Zt7310StreamPort(OutputStream out) {
        if (out == null) {
            throw new NullPointerException("out");
        }
        this.out = out;
    }

    /**
     * A port that writes into a file, created or emptied first; for trying the driver
     * without a printer, or for keeping a print job.
     *
     * @param path the file's path
     * @return the port, with the file open
     * @throws IOException if the file cannot be created or written
     */
    public static Zt7310StreamPort toFile(String path) throws IOException {
        return new Zt7310StreamPort(new FileOutputStream(path));
    }

    /**
     * A port that writes to a device node that exists, such as {@code /dev/ttyS0} or
     * {@code /dev/usb/lp0}. The node is opened for writing as it is: never created, so a
     * mistyped name fails here instead of filling a new file, and never truncated.
     *
     * @param path the device node's path
     * @return the port, with the device open
     * @throws IOException if the node does not exist or cannot be opened for writing
     */
    public static Zt7310StreamPort toDevice(String path) throws IOException {
        return new Zt7310StreamPort(Files.newOutputStream(Paths.get(path), StandardOpenOption.WRITE));
    }

    /**
     * A port that sends the bytes over TCP, as to a printer's raw port (commonly 9100).
     *
     * <p>It confirms nothing: a write returns once the system has taken the bytes, and
     * {@link #close()} just closes the socket, so a printer that never took the job, or cut
     * the connection after part of it, goes unnoticed. For a job that is confirmed, with
     * bounded connects and writes and {@code cancel()}, use
     * {@link Zt7310LinePort#tcp(String, int)}, which waits for the printer to close the
     * connection at the end of the job, and when it does not answers {@code deviceClose} -1
     * (the printer acknowledged none of the job: not printed) or -2 (unknown: look at the
     * paper before printing again).
     *
     * @param host the printer's host name or address
     * @param port the TCP port
     * @param connectTimeoutMillis how long to wait for the connection; 0 waits without limit
     * @return the port, connected
     * @throws IOException if the connection cannot be made in time
     */
    public static Zt7310StreamPort toSocket(String host, int port, int connectTimeoutMillis) throws IOException {
        Socket socket = new Socket();
        try {
            socket.connect(new InetSocketAddress(host, port), connectTimeoutMillis);
            // Closing a socket's stream closes the socket.
            return new Zt7310StreamPort(socket.getOutputStream());
        } catch (IOException | RuntimeException e) {
            socket.close();
            throw e;
        }
    }

    /**
     * The number of bytes written so far.
     *
     * @return the count, over the port's whole life
     */
    public synchronized long bytesWritten() {
        return bytesWritten;
    }

    /** Ends the stream (and closes the socket under it); later writes fail. */
    @Override
    public synchronized void close() throws IOException {
        if (!closed) {
            closed = true;
            out.close();
        }
    }

    /** Not called by the driver; answers 0. */
    @Override
    public int getVersion(byte[] buffer) {
        return 0;
    }

    /** Not called by the driver; answers 0. */
    @Override
    public int getInformation(byte[] buffer) {
        return 0;
    }

    /** The stream was opened when the port was made: 0, or -1 once {@link #close()} has ended it. */
    @Override
    public synchronized byte open(byte port) {
        return closed ? (byte) -1 : 0;
    }

    /**
     * Flushes the stream, which stays open: 0, or -1 once {@link #close()} has ended it.
     *
     * @throws UncheckedIOException if the flush fails
     */
    @Override
    public synchronized int close(byte port) {
        if (closed) {
            return -1;
        }
        try {
            out.flush();
        } catch (IOException e) {
            throw new UncheckedIOException("cannot flush the printer's stream", e);
        }
        return 0;
    }

    /** Not called by the driver; answers 0. */
    @Override
    public int clear(byte port) {
        return 0;
    }

    /** Not called by the driver: a stream has nothing to read, so -1. */
    @Override
    public int read(byte port, byte[] buffer, int offset, int length) {
        return -1;
    }

    /**
     * Writes the bytes to the stream.
     *
     * @return {@code length}
     * @throws UncheckedIOException if the stream fails or has been closed
     */
    @Override
    public synchronized int write(byte port, byte[] data, int length) {
        if (closed) {
            throw new UncheckedIOException(new IOException("the printer's port has been closed"));
        }
        try {
            out.write(data, 0, length);
        } catch (IOException e) {
            throw new UncheckedIOException("cannot write to the printer", e);
        }
        bytesWritten += length;
        return length;
    }

    /** The printer cannot answer through a stream: 0, ready, to every question. */
    @Override
    public int getPTermsStatus(byte port, int query) {
        return 0;
    }
}
