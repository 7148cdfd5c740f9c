package com.vemo.qz.qzm.ui.device;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Locale;

/**
 * A printer line named by one string, as a configuration file holds it: which line, and
 * for a serial line how it is set. {@link Zt7310LinePort#of(String)} opens a port by it;
 * {@link Zt7310LinePort#lines()} lists the lines of this computer with theirs. The forms:
 *
 * <table>
 * <caption>Line addresses</caption>
 * <tr><th>Address</th><th>Line</th></tr>
 * <tr><td>{@code serial:DEVICE?SETTINGS}</td><td>a serial line by its device:
 * {@code serial:/dev/ttyS0?9600,8N1,rtscts}, {@code serial:COM3?9600,8N1} on Windows. The
 * settings are those of {@link Zt7310LinePort#serial(String, String)}, and are
 * required.</td></tr>
 * <tr><td>{@code serial:usb=VVVV:PPPP[,serial=NUMBER]?SETTINGS}</td><td>a serial line on a
 * USB adapter, by the adapter's vendor and product id (four hex digits each) and, where two
 * adapters of one kind are plugged in, its serial number:
 * {@code serial:usb=0403:6001,serial=A9XK2?9600,8N1}. The device is looked up at each
 * open, wherever the system numbered it.</td></tr>
 * <tr><td>{@code printer:DEVICE}</td><td>a printer-class device: {@code printer:/dev/usb/lp0},
 * {@code printer:/dev/lp0}, {@code printer:LPT1} on Windows.</td></tr>
 * <tr><td>{@code printer:usb=MAKER/MODEL[,serial=NUMBER]}</td><td>a USB printer by the
 * maker and model of its device ID (letters of either case) and, where two of one model
 * are plugged in, its serial number: {@code printer:usb=OKAMI/PX-24B}; looked up at each
 * open.</td></tr>
 * <tr><td>{@code tcp:HOST[:PORT]}</td><td>a printer's raw TCP port, 9100 unless given:
 * {@code tcp:printer.branch.example:9100}, {@code tcp:192.0.2.7}, an IPv6 address in
 * brackets: {@code tcp:[2001:db8::7]:9100}. {@code tcp://HOST[:PORT]} is the same.</td></tr>
 * <tr><td>{@code tcp:HOST[:PORT]?snmp[,community=NAME][,snmp-port=N]}</td><td>the same,
 * the printer's status asked of its SNMP agent (community {@code public} and UDP port 161
 * unless given): {@code tcp:192.0.2.7:9100?snmp,community=branch}; see
 * {@link Zt7310LinePort#snmpStatus(String, int)}.</td></tr>
 * <tr><td>{@code queue:NAME}</td><td>a queue of this computer's print spooler:
 * {@code queue:passbook}.</td></tr>
 * <tr><td>{@code queue://SERVER[:PORT]/NAME}</td><td>a queue of another spooler:
 * {@code queue://printserver:631/passbook}.</td></tr>
 * </table>
 *
 * <p>The kind before the first colon may be written in either case. In the maker, model
 * and serial number of an identity a {@code %} followed by two hex digits stands for that
 * byte of the name's UTF-8 form, so that a {@code ,}, {@code /}, {@code ?} or {@code %} in
 * a name can be written ({@code %2C}, {@code %2F}, {@code %3F}, {@code %25}); the addresses
 * that {@link Zt7310LinePort#lines()} lists are written so.
 */
public final class Zt7310LineAddress {
    /** The kinds of line. */
    public enum Kind {
        /** A serial line. */
        SERIAL,
        /** A printer-class device: a USB or parallel printer. */
        PRINTER,
        /** A printer's raw TCP port. */
        TCP,
        /** A queue of a print spooler. */
        QUEUE
    }

    /** The raw TCP port of an address that names none. */
    public static final int DEFAULT_TCP_PORT = 9100;

    /** The SNMP community of an address that asks the agent without naming one. */
    public static final String DEFAULT_SNMP_COMMUNITY = "public";

    /** The SNMP agent's UDP port of an address that asks it without naming one. */
    public static final int DEFAULT_SNMP_PORT = 161;

    private final String text;
    private final Kind kind;
    private final String device;
    private final String settings;
    private final String usbVendor;
    private final String usbProduct;
    private final String maker;
    private final String model;
    private final String serialNumber;
    private final String host;
    private final int port;
    private final String queue;
    private final String server;
    private final String snmpCommunity;
    private final int snmpPort;
    private final String statusRequest;

    private Zt7310LineAddress(Builder b) {
        text = b.text;
        kind = b.kind;
        device = b.device;
        settings = b.settings;
        usbVendor = b.usbVendor;
        usbProduct = b.usbProduct;
        maker = b.maker;
        model = b.model;
        serialNumber = b.serialNumber;
        host = b.host;
        port = b.port;
        queue = b.queue;
        server = b.server;
        snmpCommunity = b.snmpCommunity;
        snmpPort = b.snmpPort;
        statusRequest = b.statusRequest;
    }

    /**
     * Reads an address (see the class description).
     *
     * @param address the address
     * @return what it names
     * @throws IllegalArgumentException if it is not an address, naming the part that is wrong
     */
    public static Zt7310LineAddress parse(String address) {
        if (address == null) {
            throw new NullPointerException("address");
        }
        Builder b = new Builder(address);
        if (address.indexOf('\0') >= 0) {
            throw b.bad("it holds a NUL character");
        }
        int colon = address.indexOf(':');
        if (colon <= 0) {
            throw b.bad("give KIND:LINE, the kind serial, printer, tcp or queue, such as printer:/dev/usb/lp0");
        }
        String scheme = address.substring(0, colon).toLowerCase(Locale.ROOT);
        String rest = address.substring(colon + 1);
        switch (scheme) {
            case "serial":
                b.serial(rest);
                break;
            case "printer":
                b.printer(rest);
                break;
            case "tcp":
                b.tcp(rest.startsWith("//") ? rest.substring(2) : rest);
                break;
            case "queue":
                b.queue(rest);
                break;
            default:
                throw b.bad("the kind \"" + address.substring(0, colon) + "\" is not serial, printer, tcp or queue");
        }
        return new Zt7310LineAddress(b);
    }

    /**
     * The address of a serial line's device.
     *
     * @param device the device, such as {@code /dev/ttyUSB0}
     * @param settings the line's settings, such as {@code 9600,8N1}
     * @return {@code serial:DEVICE?SETTINGS}
     */
    static String serial(String device, String settings) {
        return "serial:" + device + "?" + settings;
    }

    /**
     * The address of a USB serial adapter by its ids, without settings.
     *
     * @return {@code serial:usb=VVVV:PPPP[,serial=NUMBER]}
     */
    static String serialIdentity(String vendor, String product, String serialNumber) {
        return "serial:usb=" + vendor + ":" + product + (serialNumber == null ? "" : ",serial=" + escape(serialNumber));
    }

    /**
     * The address of a USB printer by its device ID.
     *
     * @return {@code printer:usb=MAKER/MODEL[,serial=NUMBER]}
     */
    static String printerIdentity(String maker, String model, String serialNumber) {
        return "printer:usb=" + escape(maker) + "/" + escape(model)
                + (serialNumber == null ? "" : ",serial=" + escape(serialNumber));
    }

    /**
     * The kind of line.
     *
     * @return the kind
     */
    public Kind kind() {
        return kind;
    }

    /**
     * Whether the line is named by what the device says of itself (USB ids, a device ID),
     * to be looked up among the lines present, rather than by its device.
     *
     * @return true for {@code usb=} addresses
     */
    public boolean byIdentity() {
        return usbVendor != null || maker != null;
    }

    /**
     * The device of a serial line or printer-class device named by its device.
     *
     * @return the device, or null
     */
    public String device() {
        return device;
    }

    /**
     * A serial line's settings, as {@link Zt7310LinePort#serial(String, String)} takes them.
     *
     * @return the settings, or null for other lines
     */
    public String settings() {
        return settings;
    }

    /**
     * The USB vendor id of a serial adapter named by identity.
     *
     * @return four lower-case hex digits, or null
     */
    public String usbVendor() {
        return usbVendor;
    }

    /**
     * The USB product id of a serial adapter named by identity.
     *
     * @return four lower-case hex digits, or null
     */
    public String usbProduct() {
        return usbProduct;
    }

    /**
     * The maker of a printer named by its device ID.
     *
     * @return the maker, or null
     */
    public String maker() {
        return maker;
    }

    /**
     * The model of a printer named by its device ID.
     *
     * @return the model, or null
     */
    public String model() {
        return model;
    }

    /**
     * The serial number of a device named by identity, when the address gives one.
     *
     * @return the serial number, or null
     */
    public String serialNumber() {
        return serialNumber;
    }

    /**
     * The host of a raw TCP port (an IPv6 address without brackets).
     *
     * @return the host, or null
     */
    public String host() {
        return host;
    }

    /**
     * The TCP port of a raw TCP port.
     *
     * @return 1 to 65535, or 0 for other lines
     */
    public int port() {
        return port;
    }

    /**
     * The SNMP community with which a raw TCP port's printer is asked its status.
     *
     * @return the community, or null when the address does not ask ({@code ?snmp})
     */
    public String snmpCommunity() {
        return snmpCommunity;
    }

    /**
     * A raw TCP port's status request, as {@link Zt7310LinePort#statusRequest(String)} takes it.
     *
     * @return {@code ask=HEX,reply=N,...}, or null when the address gives none
     */
    public String statusRequest() {
        return statusRequest;
    }

    /**
     * The UDP port of the printer's SNMP agent.
     *
     * @return 1 to 65535, or 0 when the address does not ask
     */
    public int snmpPort() {
        return snmpPort;
    }

    /**
     * The name of a print queue.
     *
     * @return the name, or null
     */
    public String queue() {
        return queue;
    }

    /**
     * The spooler of a print queue, as {@link Zt7310LinePort#queue(String, String)} takes it.
     *
     * @return {@code HOST[:PORT]}, or {@code ""} for this computer's; null for other lines
     */
    public String server() {
        return server;
    }

    /**
     * Whether a listed line is the one this identity names: the same USB ids (a serial
     * adapter) or maker and model (a printer, letters of either case), and the same serial
     * number when the address gives one.
     *
     * @param line a line as {@link Zt7310LinePort#lines()} lists it
     * @return true when it matches; false for an address that is not by identity
     */
    public boolean matches(Zt7310LineInfo line) {
        if (usbVendor != null) {
            return line.kind() == Kind.SERIAL && usbVendor.equalsIgnoreCase(nonNull(line.usbVendor()))
                    && usbProduct.equalsIgnoreCase(nonNull(line.usbProduct()))
                    && (serialNumber == null || serialNumber.equals(line.serialNumber()));
        }
        if (maker != null) {
            return line.kind() == Kind.PRINTER && maker.equalsIgnoreCase(nonNull(line.maker()))
                    && model.equalsIgnoreCase(nonNull(line.model()))
                    && (serialNumber == null || serialNumber.equals(line.serialNumber()));
        }
        return false;
    }

    private static String nonNull(String text) {
        return text == null ? "" : text;
    }

    /**
     * The address as given.
     *
     * @return the text
     */
    @Override
    public String toString() {
        return text;
    }

    /** A name written into an address: what would end its part there as %XX. */
    static String escape(String name) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            if (c == '%' || c == ',' || c == '/' || c == '?' || c < 0x20 || c == 0x7F) {
                out.append(String.format(Locale.ROOT, "%%%02X", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    private static final class Builder {
        final String text;
        Kind kind;
        String device;
        String settings;
        String usbVendor;
        String usbProduct;
        String maker;
        String model;
        String serialNumber;
        String host;
        int port;
        String queue;
        String server;
        String snmpCommunity;
        int snmpPort;
        String statusRequest;

        Builder(String text) {
            this.text = text;
        }

        IllegalArgumentException bad(String why) {
            return new IllegalArgumentException("line address \"" + text + "\": " + why);
        }

        void serial(String rest) {
            kind = Kind.SERIAL;
            int question = rest.indexOf('?');
            if (question < 0) {
                throw bad("a serial line's settings follow a ?, such as serial:/dev/ttyS0?9600,8N1");
            }
            String line = rest.substring(0, question);
            settings = rest.substring(question + 1);
            try {
                Zt7310LinePort.SerialSettings.parse(settings);
            } catch (IllegalArgumentException e) {
                throw bad(e.getMessage());
            }
            if (line.regionMatches(true, 0, "usb=", 0, 4)) {
                String[] identity = identity(line.substring(4), ':', "usb=VVVV:PPPP[,serial=NUMBER], such as"
                        + " usb=0403:6001");
                usbVendor = usbId(identity[0], "vendor");
                usbProduct = usbId(identity[1], "product");
                serialNumber = identity[2];
            } else {
                device = device(line, "serial");
            }
        }

        void printer(String rest) {
            kind = Kind.PRINTER;
            if (rest.indexOf('?') >= 0) {
                throw bad("a printer device takes no settings (\"?" + rest.substring(rest.indexOf('?') + 1) + "\")");
            }
            if (rest.regionMatches(true, 0, "usb=", 0, 4)) {
                String[] identity = identity(rest.substring(4), '/', "usb=MAKER/MODEL[,serial=NUMBER], such as"
                        + " usb=OKAMI/PX-24B");
                maker = identity[0];
                model = identity[1];
                serialNumber = identity[2];
            } else {
                device = device(rest, "printer");
            }
        }

        private String device(String given, String kindName) {
            if (given.isEmpty()) {
                throw bad("no device after " + kindName + ":");
            }
            return given;
        }

        /** FIRST SEPARATOR SECOND [,serial=NUMBER], each part percent-decoded. */
        private String[] identity(String given, char separator, String form) {
            String[] parts = given.split(",", -1);
            if (parts.length > 2) {
                throw bad("give " + form + " (\"" + parts[2] + "\" is more)");
            }
            String[] answer = new String[3];
            int at = parts[0].indexOf(separator);
            if (at < 0) {
                throw bad("give " + form + " (no " + separator + " in \"" + parts[0] + "\")");
            }
            answer[0] = decode(parts[0].substring(0, at), form);
            answer[1] = decode(parts[0].substring(at + 1), form);
            if (answer[0].isEmpty() || answer[1].isEmpty()) {
                throw bad("give " + form + " (\"" + parts[0] + "\" leaves a part empty)");
            }
            if (parts.length == 2) {
                if (!parts[1].regionMatches(true, 0, "serial=", 0, 7) || parts[1].length() == 7) {
                    throw bad("give " + form + " (\"" + parts[1] + "\" is not serial=NUMBER)");
                }
                answer[2] = decode(parts[1].substring(7), form);
            }
            return answer;
        }

        private String usbId(String id, String what) {
            if (id.length() != 4 || !id.chars().allMatch(c -> Character.digit(c, 16) >= 0)) {
                throw bad("the USB " + what + " id \"" + id + "\" is not four hex digits");
            }
            return id.toLowerCase(Locale.ROOT);
        }

        private String decode(String part, String form) {
            if (part.indexOf('%') < 0) {
                return part;
            }
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            byte[] raw = part.getBytes(StandardCharsets.UTF_8);
            for (int i = 0; i < raw.length; i++) {
                if (raw[i] != '%') {
                    bytes.write(raw[i]);
                    continue;
                }
                int high = i + 2 < raw.length ? Character.digit(raw[i + 1], 16) : -1;
                int low = i + 2 < raw.length ? Character.digit(raw[i + 2], 16) : -1;
                if (high < 0 || low < 0) {
                    throw bad("a % in \"" + part + "\" is not followed by two hex digits");
                }
                bytes.write(high * 16 + low);
                i += 2;
            }
            return new String(bytes.toByteArray(), StandardCharsets.UTF_8);
        }

        void tcp(String given) {
            kind = Kind.TCP;
            int question = given.indexOf('?');
            String rest = question < 0 ? given : given.substring(0, question);
            if (question >= 0) {
                tcpOptions(given.substring(question + 1));
            }
            String portText = null;
            if (rest.startsWith("[")) {
                int close = rest.indexOf(']');
                if (close < 0) {
                    throw bad("the IPv6 address \"" + rest + "\" has no closing ]");
                }
                host = rest.substring(1, close);
                String after = rest.substring(close + 1);
                if (!after.isEmpty()) {
                    if (after.charAt(0) != ':') {
                        throw bad("\"" + after + "\" after the address is not :PORT");
                    }
                    portText = after.substring(1);
                }
                if (host.indexOf(':') < 0) {
                    throw bad("\"" + host + "\" in brackets is not an IPv6 address");
                }
            } else {
                int colon = rest.indexOf(':');
                if (colon >= 0 && rest.indexOf(':', colon + 1) >= 0) {
                    throw bad("an IPv6 address goes in brackets, such as tcp:[" + rest + "]:"
                            + DEFAULT_TCP_PORT);
                }
                host = colon < 0 ? rest : rest.substring(0, colon);
                portText = colon < 0 ? null : rest.substring(colon + 1);
            }
            if (host.isEmpty()) {
                throw bad("no host, give tcp:HOST[:PORT]");
            }
            for (int i = 0; i < host.length(); i++) {
                char c = host.charAt(i);
                if (c <= ' ' || c == '/' || c == '?' || c == '@' || c == '[' || c == ']' || c == 0x7F) {
                    throw bad("the host \"" + host + "\" holds \"" + c + "\"");
                }
            }
            port = portText == null ? DEFAULT_TCP_PORT : tcpPort(portText);
        }

        /**
         * snmp[,community=NAME][,snmp-port=N], each at most once, and a status request's
         * settings (ask=HEX,reply=N,...).
         */
        private void tcpOptions(String options) {
            boolean snmp = false;
            String community = null;
            int agentPort = 0;
            java.util.List<String> request = new java.util.ArrayList<>();
            for (String option : options.split(",", -1)) {
                String lower = option.toLowerCase(Locale.ROOT);
                if (Zt7310StatusRequest.isPart(option)) {
                    request.add(option);
                } else if (lower.equals("snmp") && !snmp) {
                    snmp = true;
                } else if (lower.startsWith("community=") && community == null) {
                    community = decode(option.substring("community=".length()), "community=NAME");
                    if (community.isEmpty()) {
                        throw bad("no community after community=");
                    }
                } else if (lower.startsWith("snmp-port=") && agentPort == 0) {
                    String portText = option.substring("snmp-port=".length());
                    if (portText.isEmpty() || portText.length() > 5 || !portText.chars().allMatch(c -> c >= '0' && c <= '9')
                            || Integer.parseInt(portText) < 1 || Integer.parseInt(portText) > 65535) {
                        throw bad("the SNMP port \"" + portText + "\" is not 1 to 65535");
                    }
                    agentPort = Integer.parseInt(portText);
                } else {
                    throw bad("\"" + option + "\" is not one of a TCP line's options: snmp[,community=NAME]"
                            + "[,snmp-port=N], each once, or a status request's " + Zt7310StatusRequest.FORM);
                }
            }
            if (!request.isEmpty()) {
                try {
                    Zt7310StatusRequest.parse(request);
                } catch (IllegalArgumentException e) {
                    throw bad(e.getMessage());
                }
                statusRequest = String.join(",", request);
            }
            if (!snmp && (community != null || agentPort != 0)) {
                throw bad("community= and snmp-port= go with snmp, such as ?snmp,community=NAME");
            }
            if (!snmp) {
                return;
            }
            snmpCommunity = community == null ? DEFAULT_SNMP_COMMUNITY : community;
            snmpPort = agentPort == 0 ? DEFAULT_SNMP_PORT : agentPort;
        }

        /** Refuses a spooler's HOST[:PORT] without its host, or with a port that is not one. */
        private void serverHost(String given) {
            int close = given.startsWith("[") ? given.indexOf(']') : -1;
            int colon = given.indexOf(':', Math.max(close, 0));
            String host = given.startsWith("[") ? given.substring(1, Math.max(close, 1))
                    : colon < 0 ? given : given.substring(0, colon);
            if (host.isEmpty()) {
                throw bad("no server host before \"" + given + "\", give queue://SERVER[:PORT]/NAME");
            }
            if (colon >= 0) {
                String portText = given.substring(colon + 1);
                if (portText.isEmpty() || portText.length() > 5 || !portText.chars().allMatch(c -> c >= '0' && c <= '9')
                        || Integer.parseInt(portText) < 1 || Integer.parseInt(portText) > 65535) {
                    throw bad("the spooler's port \"" + portText + "\" is not 1 to 65535");
                }
            }
        }

        private int tcpPort(String given) {
            if (!given.isEmpty() && given.length() <= 5 && given.chars().allMatch(c -> c >= '0' && c <= '9')) {
                int value = Integer.parseInt(given);
                if (value >= 1 && value <= 65535) {
                    return value;
                }
            }
            throw bad("the TCP port \"" + given + "\" is not 1 to 65535");
        }

        void queue(String rest) {
            kind = Kind.QUEUE;
            if (rest.startsWith("//")) {
                int slash = rest.indexOf('/', 2);
                if (slash < 0) {
                    throw bad("give queue://SERVER[:PORT]/NAME (no / before the name)");
                }
                server = rest.substring(2, slash);
                if (server.isEmpty()) {
                    throw bad("no server before the queue's name, give queue:NAME for this computer's spooler");
                }
                serverHost(server);
                rest = rest.substring(slash + 1);
            } else {
                server = "";
            }
            if (rest.isEmpty()) {
                throw bad("no queue name");
            }
            if (rest.indexOf('/') >= 0) {
                throw bad("the queue name \"" + rest + "\" holds a /");
            }
            queue = rest;
        }
    }
}
