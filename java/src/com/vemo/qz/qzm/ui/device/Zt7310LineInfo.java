package com.vemo.qz.qzm.ui.device;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;

/**
 * A printer line of this computer as {@link Zt7310LinePort#lines()} lists it: the address
 * to open it by, its kind, and what the system knows of it. What the system does not know
 * is null.
 *
 * <p>On Linux the lines are read from sysfs: the serial lines that have a device behind
 * them ({@code /sys/class/tty/*}{@code /device}; the placeholders the 8250 driver makes for
 * ports that may not exist are left out), with the USB adapter's vendor and product id,
 * serial number, maker and product names; the USB printers ({@code /sys/class/usbmisc/lp*})
 * with the same and their IEEE-1284 device ID; and the parallel printer ports
 * ({@code /sys/class/printer/lp*}). On Windows the serial ports are those of the device
 * registry, with what SetupAPI knows of a USB adapter. A print spooler's queues come with
 * their state, its message and the device the queue prints to.
 */
public final class Zt7310LineInfo {
    private final Zt7310LineAddress.Kind kind;
    private final String device;
    private String usbVendor;
    private String usbProduct;
    private String serialNumber;
    private String manufacturer;
    private String product;
    private String deviceId;
    private String maker;
    private String model;
    private String commandSet;
    // A queue's.
    private String server = "";
    private String state;
    private String stateMessage;
    private String deviceUri;
    private Boolean acceptingJobs;

    private Zt7310LineInfo(Zt7310LineAddress.Kind kind, String device) {
        this.kind = kind;
        this.device = device;
    }

    /**
     * The lines of the line library's records (kind, device, USB vendor, USB product, serial
     * number, manufacturer, product, device ID, state, state message, device URI, accepting
     * jobs), which start at the array's second element.
     */
    static List<Zt7310LineInfo> listed(String[] records, String server) {
        List<Zt7310LineInfo> lines = new ArrayList<>();
        final int fields = Zt7310LinePort.LISTED_FIELDS;
        for (int at = 1; at + fields <= records.length; at += fields) {
            Zt7310LineAddress.Kind kind = Zt7310LineAddress.Kind.valueOf(records[at].toUpperCase(Locale.ROOT));
            Zt7310LineInfo line = new Zt7310LineInfo(kind, records[at + 1]);
            line.usbVendor = records[at + 2];
            line.usbProduct = records[at + 3];
            line.serialNumber = records[at + 4];
            line.manufacturer = records[at + 5];
            line.product = records[at + 6];
            if (records[at + 7] != null) {
                deviceId(line, records[at + 7]);
            }
            line.state = records[at + 8];
            line.stateMessage = records[at + 9];
            line.deviceUri = records[at + 10];
            line.acceptingJobs = records[at + 11] == null ? null : records[at + 11].equals("yes");
            if (kind == Zt7310LineAddress.Kind.QUEUE) {
                line.server = server;
            }
            lines.add(line);
        }
        Collections.sort(lines, (a, b) -> a.kind != b.kind ? a.kind.compareTo(b.kind)
                : compareNames(a.device, b.device));
        return lines;
    }

    /**
     * The lines found below a system root, in the order of their kind (serial lines first)
     * and their device's name.
     *
     * @param systemRoot the folder in which {@code sys/} and {@code dev/} are looked up:
     *     {@code /} for this computer's
     * @return the lines; empty on a system without sysfs
     * @throws IOException if sysfs is there but cannot be read
     */
    public static List<Zt7310LineInfo> list(Path systemRoot) throws IOException {
        return new Sysfs(systemRoot).lines();
    }

    /**
     * The kind of line.
     *
     * @return serial or printer
     */
    public Zt7310LineAddress.Kind kind() {
        return kind;
    }

    /**
     * The line's device, such as {@code /dev/ttyUSB0} or {@code /dev/usb/lp0} (below the
     * system root listed), {@code COM3} on Windows; a queue's name.
     *
     * @return the device's path, or the queue's name
     */
    public String device() {
        return device;
    }

    /**
     * The address that opens this line by its device, such as {@code printer:/dev/usb/lp0}.
     * A serial line's is {@code serial:DEVICE}, to which its settings are added:
     * {@code address() + "?9600,8N1"}. A queue's is {@code queue:NAME}, or
     * {@code queue://SERVER/NAME} when listed from another spooler than this computer's.
     *
     * @return the address
     */
    public String address() {
        if (kind == Zt7310LineAddress.Kind.QUEUE && !server.isEmpty()) {
            return "queue://" + server + "/" + device;
        }
        return kind.name().toLowerCase(Locale.ROOT) + ":" + device;
    }

    /**
     * The address that finds this line by what it says of itself, wherever the system
     * numbers it: {@code serial:usb=VVVV:PPPP[,serial=NUMBER]} for a USB serial adapter (add
     * its settings as to {@link #address()}), {@code printer:usb=MAKER/MODEL[,serial=NUMBER]}
     * for a USB printer with a device ID.
     *
     * @return the address, or null for a line that tells nothing of itself
     */
    public String identityAddress() {
        if (kind == Zt7310LineAddress.Kind.SERIAL && usbVendor != null && usbProduct != null) {
            return Zt7310LineAddress.serialIdentity(usbVendor, usbProduct, serialNumber);
        }
        if (kind == Zt7310LineAddress.Kind.PRINTER && maker != null && model != null) {
            return Zt7310LineAddress.printerIdentity(maker, model, serialNumber);
        }
        return null;
    }

    /**
     * The USB vendor id of the line's USB device.
     *
     * @return four lower-case hex digits, or null when it is not on USB
     */
    public String usbVendor() {
        return usbVendor;
    }

    /**
     * The USB product id of the line's USB device.
     *
     * @return four lower-case hex digits, or null when it is not on USB
     */
    public String usbProduct() {
        return usbProduct;
    }

    /**
     * The USB device's serial number, or a printer's from its device ID when the USB device
     * gives none.
     *
     * @return the serial number, or null
     */
    public String serialNumber() {
        return serialNumber;
    }

    /**
     * The maker's name the USB device gives.
     *
     * @return the name, or null
     */
    public String manufacturer() {
        return manufacturer;
    }

    /**
     * The product name the USB device gives; a queue's make and model as the spooler has it.
     *
     * @return the name, or null
     */
    public String product() {
        return product;
    }

    /**
     * A printer's IEEE-1284 device ID as it gave it, such as
     * {@code "MFG:OKAMI;CMD:ESCP;MDL:PX-24B;CLS:PRINTER;"}.
     *
     * @return the device ID, or null
     */
    public String deviceId() {
        return deviceId;
    }

    /**
     * The maker in a printer's device ID ({@code MFG} or {@code MANUFACTURER}).
     *
     * @return the maker, or null
     */
    public String maker() {
        return maker;
    }

    /**
     * The model in a printer's device ID ({@code MDL} or {@code MODEL}).
     *
     * @return the model, or null
     */
    public String model() {
        return model;
    }

    /**
     * The command sets in a printer's device ID ({@code CMD} or {@code COMMAND SET}), such as
     * {@code "ESCP,BDC"}.
     *
     * @return the command sets, or null
     */
    public String commandSet() {
        return commandSet;
    }

    /**
     * A queue's state as the spooler gives it: {@code idle}, {@code processing} (printing a
     * job) or {@code stopped} (paused by its operator, or stopped by an error).
     *
     * @return the state, or null for a line that is not a queue, or a state the spooler
     *     does not name
     */
    public String state() {
        return state;
    }

    /**
     * What the spooler says of a queue's state, such as why it stopped.
     *
     * @return the message, or null when it says nothing
     */
    public String stateMessage() {
        return stateMessage;
    }

    /**
     * Where a queue prints, as the spooler names it: a device URI such as
     * {@code socket://192.0.2.7:9100}, or on Windows the printer's port ({@code LPT1:},
     * {@code USB001}).
     *
     * @return the device, or null when the spooler does not tell
     */
    public String deviceUri() {
        return deviceUri;
    }

    /**
     * Whether a queue takes new jobs.
     *
     * @return true or false for a queue, null for other lines
     */
    public Boolean acceptingJobs() {
        return acceptingJobs;
    }

    /**
     * The line in one line of text: its address, and what is known of it.
     *
     * @return the text
     */
    @Override
    public String toString() {
        StringBuilder out = new StringBuilder(address());
        if (usbVendor != null) {
            out.append(" usb ").append(usbVendor).append(':').append(usbProduct);
        }
        append(out, "serial", serialNumber);
        append(out, "manufacturer", manufacturer);
        append(out, "product", product);
        append(out, "maker", maker);
        append(out, "model", model);
        append(out, "commands", commandSet);
        append(out, "state", state);
        if (Boolean.FALSE.equals(acceptingJobs)) {
            out.append(" rejecting jobs");
        }
        append(out, "message", stateMessage);
        append(out, "device", deviceUri);
        return out.toString();
    }

    private static void append(StringBuilder out, String name, String value) {
        if (value != null) {
            out.append(' ').append(name).append(" \"").append(value).append('"');
        }
    }

    /** Reads the lines of a Linux system from its sysfs. */
    private static final class Sysfs {
        private final Path root;
        private final Path sys;

        Sysfs(Path root) {
            this.root = root;
            this.sys = root.resolve("sys");
        }

        List<Zt7310LineInfo> lines() throws IOException {
            List<Zt7310LineInfo> found = new ArrayList<>();
            for (Path tty : entries(sys.resolve("class/tty"), "*")) {
                try {
                    serial(tty, found);
                } catch (NoSuchFileException e) {
                    // unplugged while being read
                }
            }
            for (Path lp : entries(sys.resolve("class/usbmisc"), "lp*")) {
                try {
                    usbPrinter(lp, found);
                } catch (NoSuchFileException e) {
                    // unplugged while being read
                }
            }
            for (Path lp : entries(sys.resolve("class/printer"), "lp*")) {
                found.add(new Zt7310LineInfo(Zt7310LineAddress.Kind.PRINTER, node(lp)));
            }
            Collections.sort(found, (a, b) -> a.kind != b.kind ? a.kind.compareTo(b.kind)
                    : compareNames(a.device, b.device));
            return found;
        }

        private void serial(Path tty, List<Zt7310LineInfo> found) throws IOException {
            Path device = tty.resolve("device");
            // Virtual terminals and pseudo-terminals have no device behind them; the 8250
            // driver's placeholders hang off its platform device whether a port exists or not.
            if (!Files.exists(device) || device.toRealPath().getFileName().toString().equals("serial8250")) {
                return;
            }
            Zt7310LineInfo line = new Zt7310LineInfo(Zt7310LineAddress.Kind.SERIAL, node(tty));
            usb(line, device.toRealPath());
            found.add(line);
        }

        private void usbPrinter(Path lp, List<Zt7310LineInfo> found) throws IOException {
            Zt7310LineInfo line = new Zt7310LineInfo(Zt7310LineAddress.Kind.PRINTER, node(lp));
            Path device = lp.resolve("device");
            if (Files.exists(device)) {
                Path usbInterface = device.toRealPath();
                usb(line, usbInterface);
                String id = attribute(usbInterface.resolve("ieee1284_id"));
                if (id != null) {
                    deviceId(line, id);
                }
            }
            found.add(line);
        }

        /** The class folder's entries, none when the class is not there. */
        private static List<Path> entries(Path folder, String glob) throws IOException {
            List<Path> entries = new ArrayList<>();
            if (!Files.isDirectory(folder)) {
                return entries;
            }
            try (DirectoryStream<Path> stream = Files.newDirectoryStream(folder, glob)) {
                for (Path entry : stream) {
                    entries.add(entry);
                }
            }
            return entries;
        }

        /** The device node: DEVNAME of the uevent (usbmisc printers live in /dev/usb/), else /dev/NAME. */
        private String node(Path classEntry) throws IOException {
            String name = classEntry.getFileName().toString();
            String uevent = attribute(classEntry.resolve("uevent"));
            if (uevent != null) {
                for (String line : uevent.split("\n")) {
                    if (line.startsWith("DEVNAME=") && line.length() > 8 && !line.contains("..")) {
                        name = line.substring(8);
                    }
                }
            }
            return root.resolve("dev").resolve(name).toString();
        }

        /** The USB device above a line's device, where it is on USB: its ids and names. */
        private void usb(Zt7310LineInfo line, Path device) throws IOException {
            Path top = sys.toRealPath();
            for (Path at = device; at != null && at.startsWith(top) && !at.equals(top); at = at.getParent()) {
                String vendor = attribute(at.resolve("idVendor"));
                String product = attribute(at.resolve("idProduct"));
                if (vendor != null && product != null) {
                    line.usbVendor = vendor.toLowerCase(Locale.ROOT);
                    line.usbProduct = product.toLowerCase(Locale.ROOT);
                    line.serialNumber = attribute(at.resolve("serial"));
                    line.manufacturer = attribute(at.resolve("manufacturer"));
                    line.product = attribute(at.resolve("product"));
                    return;
                }
            }
        }

        /** A sysfs attribute without its line end; null when missing or empty. */
        private static String attribute(Path file) throws IOException {
            if (!Files.isRegularFile(file)) {
                return null;
            }
            String text = new String(Files.readAllBytes(file), StandardCharsets.UTF_8).trim();
            return text.isEmpty() ? null : text;
        }
    }

    /** Reads MFG, MDL, CMD (and their long names) and SN out of an IEEE-1284 device ID. */
    static void deviceId(Zt7310LineInfo line, String id) {
        line.deviceId = id;
        String idSerial = null;
        for (String field : id.split(";")) {
            int colon = field.indexOf(':');
            if (colon < 0) {
                continue;
            }
            String key = field.substring(0, colon).trim().toUpperCase(Locale.ROOT);
            String value = field.substring(colon + 1).trim();
            if (value.isEmpty()) {
                continue;
            }
            if (key.equals("MFG") || key.equals("MANUFACTURER")) {
                line.maker = value;
            } else if (key.equals("MDL") || key.equals("MODEL")) {
                line.model = value;
            } else if (key.equals("CMD") || key.equals("COMMAND SET")) {
                line.commandSet = value;
            } else if (key.equals("SN") || key.equals("SERN") || key.equals("SERIALNUMBER")) {
                idSerial = value;
            }
        }
        if (line.serialNumber == null) {
            line.serialNumber = idSerial;
        }
    }

    /** Device names in the order people count them: ttyS2 before ttyS10. */
    private static int compareNames(String a, String b) {
        int digitsA = trailingDigits(a);
        int digitsB = trailingDigits(b);
        int stems = a.substring(0, digitsA).compareTo(b.substring(0, digitsB));
        if (stems != 0 || digitsA == a.length() || digitsB == b.length()) {
            return stems != 0 ? stems : a.compareTo(b);
        }
        int lengths = Integer.compare(a.length() - digitsA, b.length() - digitsB);
        return lengths != 0 ? lengths : a.compareTo(b);
    }

    private static int trailingDigits(String name) {
        int at = name.length();
        while (at > 0 && Character.isDigit(name.charAt(at - 1))) {
            at--;
        }
        return at;
    }
}
