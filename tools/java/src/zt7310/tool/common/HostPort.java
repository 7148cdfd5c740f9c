package zt7310.tool.common;

import java.net.InetSocketAddress;

/**
 * A host and a port as written on the command line: HOST:PORT, or [ADDRESS]:PORT for an
 * IPv6 address; HOST alone where the port has a default. The one reading of addresses, for
 * the printer port the tool sends to and the ports serve listens on.
 */
public record HostPort(String host, int port) {
    /** For {@link #parse}: the port must be given. */
    public static final int NO_DEFAULT = -1;
    private static final int HIGHEST_PORT = 65535;

    /**
     * Reads text; the port is defaultPort when left out (unless NO_DEFAULT) and lies from
     * lowestPort to 65535. What is wrong is an IllegalArgumentException's message.
     */
    public static HostPort parse(String text, int defaultPort, int lowestPort) {
        String form = defaultPort == NO_DEFAULT ? "HOST:PORT" : "HOST[:PORT]";
        String host;
        String port = null;
        if (text.startsWith("[")) {
            int close = text.indexOf(']');
            if (close < 0 || (close + 1 < text.length() && text.charAt(close + 1) != ':')) {
                throw new IllegalArgumentException(text + " is not " + form);
            }
            host = text.substring(1, close);
            if (close + 1 < text.length()) port = text.substring(close + 2);
        } else {
            int colon = text.lastIndexOf(':');
            host = colon < 0 ? text : text.substring(0, colon);
            if (colon >= 0) port = text.substring(colon + 1);
        }
        if (host.isEmpty() || (port == null && defaultPort == NO_DEFAULT)) {
            throw new IllegalArgumentException(text + " is not " + form);
        }
        return new HostPort(host, port == null ? defaultPort : number(port, text, lowestPort));
    }

    private static int number(String port, String text, int lowestPort) {
        try {
            int number = Integer.parseInt(port);
            if (number >= lowestPort && number <= HIGHEST_PORT) return number;
        } catch (NumberFormatException e) {
            // told below
        }
        throw new IllegalArgumentException("bad port in " + text + " (" + lowestPort + "-" + HIGHEST_PORT + ")");
    }

    /** The address to connect to or listen on; the host is looked up now. */
    public InetSocketAddress resolve() {
        return new InetSocketAddress(host, port);
    }

    /** HOST:PORT, an IPv6 host in brackets. */
    @Override public String toString() {
        return (host.indexOf(':') >= 0 ? "[" + host + "]" : host) + ":" + port;
    }

    /** An address in use as HOST:PORT, by its numeric host. */
    public static String show(InetSocketAddress address) {
        return new HostPort(address.getAddress().getHostAddress(), address.getPort()).toString();
    }
}
