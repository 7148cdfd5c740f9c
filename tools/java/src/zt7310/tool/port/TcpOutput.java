package zt7310.tool.port;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.util.concurrent.TimeUnit;
import zt7310.tool.common.HostPort;

/**
 * Bytes sent raw to a printer's TCP port, as print servers take them (port 9100 by default).
 * A write only hands bytes to the system; that the printer took them all is known when it
 * closes its side of the connection after the job's end, as raw-port printers do. So at the
 * end the tool half-closes the connection and waits, bounded, for the printer's close.
 */
public final class TcpOutput implements Output {
    public static final int DEFAULT_PORT = 9100;
    /** How long the printer may take to close its side after the end of the job, by default. */
    public static final int DEFAULT_CLOSE_WAIT_SECONDS = 10;
    private static final int CONNECT_TIMEOUT_MILLIS = 5000;
    public static final int MAX_CLOSE_WAIT_SECONDS = 3600;
    private static final int MAX_STATUS_READS = 64;

    private final HostPort address;
    private final int closeWaitSeconds;
    private Socket socket;
    private OutputStream stream;

    /** address: the printer's, its port 9100 unless given (see {@link #address}). */
    public TcpOutput(HostPort address, int closeWaitSeconds) {
        this.address = address;
        this.closeWaitSeconds = closeWaitSeconds;
    }

    /** A printer's address as written: HOST, HOST:PORT or [ADDRESS]:PORT; what is wrong is a message. */
    public static HostPort address(String text) {
        return HostPort.parse(text, DEFAULT_PORT, 1);
    }

    @Override public String describe() {
        return "printer port " + address;
    }

    @Override public void open() throws IOException {
        Socket connection = new Socket();
        try {
            connection.connect(address.resolve(), CONNECT_TIMEOUT_MILLIS);
            stream = connection.getOutputStream();
        } catch (IOException e) {
            connection.close();
            throw e;
        }
        socket = connection;
    }

    @Override public void write(byte[] bytes) throws IOException {
        stream.write(bytes);
    }

    @Override public String close() throws IOException {
        Socket connection = socket;
        socket = null;
        if (connection == null) return "nothing was sent";
        try (connection) {
            InputStream in = connection.getInputStream();
            byte[] answer = new byte[512];
            if (closedBeforeTheEnd(connection, in, answer)) {
                throw new DeliveryUnconfirmed("the printer closed the connection before the end of the job");
            }
            connection.shutdownOutput();
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(closeWaitSeconds);
            for (;;) {
                long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
                if (left <= 0) throw keptOpen();
                connection.setSoTimeout((int) left);
                try {
                    // What the printer sends back meanwhile (status bytes) is not used.
                    if (in.read(answer) < 0) return "the printer closed the connection after the job";
                } catch (SocketTimeoutException e) {
                    throw keptOpen();
                }
            }
        }
    }

    /**
     * Whether the printer has already closed its side, before the job's end: its close then
     * says nothing of the bytes after it, which the system took all the same. Only what has
     * arrived is read, waiting a millisecond at most.
     */
    private static boolean closedBeforeTheEnd(Socket connection, InputStream in, byte[] answer) throws IOException {
        connection.setSoTimeout(1);
        try {
            // A printer that keeps sending status bytes is still there.
            for (int reads = 0; reads < MAX_STATUS_READS; reads++) {
                if (in.read(answer) < 0) return true;
            }
            return false;
        } catch (SocketTimeoutException e) {
            return false;
        }
    }

    private DeliveryUnconfirmed keptOpen() {
        return new DeliveryUnconfirmed("the printer kept the connection open for " + closeWaitSeconds
                + " s after the end of the job (--tcp-wait)");
    }
}
