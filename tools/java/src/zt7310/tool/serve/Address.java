package zt7310.tool.serve;

import java.net.InetSocketAddress;
import zt7310.tool.common.ToolError;

/** Where serve listens: HOST:PORT or [IPv6]:PORT; port 0 takes any free port. */
final class Address {
    private Address() {}

    static InetSocketAddress parse(String text, String option) {
        int colon = text.lastIndexOf(':');
        String host = colon < 0 ? "" : text.substring(0, colon);
        if (host.startsWith("[") && host.endsWith("]")) host = host.substring(1, host.length() - 1);
        if (host.isEmpty()) throw ToolError.usage("--" + option + " takes HOST:PORT, not " + text);
        int port;
        try {
            port = Integer.parseInt(text.substring(colon + 1));
        } catch (NumberFormatException e) {
            port = -1;
        }
        if (port < 0 || port > 65535) throw ToolError.usage("--" + option + ": bad port in " + text + " (0-65535)");
        InetSocketAddress address = new InetSocketAddress(host, port);
        if (address.isUnresolved()) throw ToolError.unusable("--" + option + ": unknown host " + host);
        return address;
    }

    /** The address as HOST:PORT, brackets round an IPv6 host. */
    static String show(InetSocketAddress address) {
        String host = address.getAddress().getHostAddress();
        return (host.indexOf(':') >= 0 ? "[" + host + "]" : host) + ":" + address.getPort();
    }
}
