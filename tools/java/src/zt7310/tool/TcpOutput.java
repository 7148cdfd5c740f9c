package zt7310.tool;

import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;

/** Bytes sent raw to a printer's TCP port, as print servers take them (port 9100 by default). */
final class TcpOutput implements Output {
    static final int DEFAULT_PORT = 9100;
    private static final int CONNECT_TIMEOUT_MILLIS = 5000;

    private final String host;
    private final int port;
    private Socket socket;
    private OutputStream stream;

    private TcpOutput(String host, int port) {
        this.host = host;
        this.port = port;
    }

    /** host, host:port, or [address]:port for an IPv6 address. */
    static TcpOutput parse(String address) {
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
        return new TcpOutput(host, port == null ? DEFAULT_PORT : portNumber(port, address));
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

    @Override public void close() throws IOException {
        if (socket != null) socket.close();
        socket = null;
    }
}
