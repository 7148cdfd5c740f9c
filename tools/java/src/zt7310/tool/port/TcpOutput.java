package zt7310.tool.port;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.util.concurrent.TimeUnit;
import zt7310.tool.common.ToolError;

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

    private final String host;
    private final int port;
    private final int closeWaitSeconds;
    private Socket socket;
    private OutputStream stream;

    private TcpOutput(String host, int port, int closeWaitSeconds) {
        this.host = host;
        this.port = port;
        this.closeWaitSeconds = closeWaitSeconds;
    }

    /** host, host:port, or [address]:port for an IPv6 address. */
    public static TcpOutput parse(String address, int closeWaitSeconds) {
        String host = address;
        String port = null;
        if (address.startsWith("[")) {
            int close = address.indexOf(']');
            if (close < 0) throw ToolError.unusable("bad printer address " + address);
            host = address.substring(1, close);
            if (address.startsWith(":", close + 1)) port = address.substring(close + 2);
            else if (close + 1 != address.length()) throw ToolError.unusable("bad printer address " + address);
        } else if (address.indexOf(':') >= 0) {
            host = address.substring(0, address.lastIndexOf(':'));
            port = address.substring(address.lastIndexOf(':') + 1);
        }
        if (host.isEmpty()) throw ToolError.unusable("bad printer address " + address + ": no host");
        return new TcpOutput(host, port == null ? DEFAULT_PORT : portNumber(port, address), closeWaitSeconds);
    }

    private static int portNumber(String text, String address) {
        try {
            int port = Integer.parseInt(text);
            if (port >= 1 && port <= 65535) return port;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw ToolError.unusable("bad port in printer address " + address + " (1-65535)");
    }

    @Override public String describe() {
        return "printer port " + (host.indexOf(':') >= 0 ? "[" + host + "]" : host) + ":" + port;
    }

    @Override public void open() throws IOException {
        Socket connection = new Socket();
        try {
            connection.connect(new InetSocketAddress(host, port), CONNECT_TIMEOUT_MILLIS);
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
