package zt7310.tool.serve;

import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.NetworkInterface;
import java.net.SocketException;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.regex.Pattern;
import zt7310.tool.common.HostPort;
import zt7310.tool.common.ToolError;

/**
 * Which Host headers the page answers: its own address, "localhost", and the names given
 * with --http-name, each at the page's port. A page that answered any name could be read by
 * a web page elsewhere whose name was made to point at this machine (DNS rebinding): the
 * browser would send that name, never one of these.
 */
public final class HostCheck {
    private static final Pattern NAME = Pattern.compile("[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*");

    private final InetAddress bound;
    private final int port;
    private final List<String> names = new ArrayList<>();

    /** page: where the page listens; extraNames: the names of --http-name, checked here. */
    HostCheck(InetSocketAddress page, List<String> extraNames) {
        bound = page.getAddress();
        port = page.getPort();
        names.add("localhost");
        for (String name : extraNames) names.add(name.toLowerCase(Locale.ROOT));
    }

    /** The names given with --http-name, checked: host names, without a trailing dot. */
    public static List<String> names(List<String> given) {
        List<String> names = new ArrayList<>();
        for (String name : given) {
            String trimmed = name.strip();
            if (trimmed.endsWith(".")) trimmed = trimmed.substring(0, trimmed.length() - 1);
            if (!NAME.matcher(trimmed).matches() || trimmed.length() > 253) {
                throw ToolError.usage("--http-name takes host names separated by commas, not " + name);
            }
            names.add(trimmed);
        }
        return names;
    }

    /** Null when the page answers to this Host header; else what is wrong with it, in a sentence. */
    String refusal(String header) {
        String answersTo = "it answers to " + String.join(", ", shown()) + " (more names with --http-name)";
        if (header == null || header.isBlank()) return "the request has no Host header; " + answersTo;
        String host = header.strip();
        int requestPort = 80;
        int colon = host.lastIndexOf(':');
        if (colon >= 0 && host.indexOf(']', colon) < 0) {
            try {
                requestPort = Integer.parseInt(host.substring(colon + 1));
            } catch (NumberFormatException e) {
                requestPort = -1;
            }
            host = host.substring(0, colon);
        }
        if (host.endsWith(".")) host = host.substring(0, host.length() - 1);
        if (requestPort == port && allowed(host.toLowerCase(Locale.ROOT))) return null;
        return "this page does not answer to Host " + header.strip() + "; " + answersTo;
    }

    private boolean allowed(String host) {
        if (names.contains(host)) return true;
        InetAddress address = literal(host);
        if (address == null) return false;
        if (address.equals(bound)) return true;
        // Listening on every address: any of this machine's own.
        if (!bound.isAnyLocalAddress()) return false;
        if (address.isLoopbackAddress()) return true;
        try {
            return NetworkInterface.getByInetAddress(address) != null;
        } catch (SocketException e) {
            return false;
        }
    }

    /** An IPv4 literal, or an IPv6 one in brackets; null for anything else, which is never looked up. */
    private static InetAddress literal(String host) {
        String text;
        if (host.startsWith("[") && host.endsWith("]")) {
            text = host.substring(1, host.length() - 1);
            if (!text.matches("[0-9a-f:.]+")) return null;
        } else if (host.matches("[0-9]{1,3}(\\.[0-9]{1,3}){3}")) {
            text = host;
        } else {
            return null;
        }
        try {
            // A literal: no name is looked up.
            return InetAddress.getByName(text);
        } catch (java.net.UnknownHostException e) {
            return null;
        }
    }

    private List<String> shown() {
        List<String> shown = new ArrayList<>();
        if (!bound.isAnyLocalAddress()) shown.add(HostPort.show(new InetSocketAddress(bound, port)));
        else shown.add("this machine's addresses at port " + port);
        for (String name : names) shown.add(name + ":" + port);
        return shown;
    }
}
