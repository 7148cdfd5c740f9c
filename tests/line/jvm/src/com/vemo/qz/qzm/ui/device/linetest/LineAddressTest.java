package com.vemo.qz.qzm.ui.device.linetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vemo.qz.qzm.ui.device.Zt7310LineAddress;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Line addresses read into their parts, and malformed ones refused naming the part that
 * is wrong. Reading an address loads no native code.
 */
class LineAddressTest {
    /** Each address and its parts: kind|device|settings|host|port|queue|server|identity (empty: none). */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', nullValues = "-", value = {
        "serial:/dev/ttyS0?9600,8N1,rtscts|SERIAL|/dev/ttyS0|9600,8N1,rtscts|-|0|-|-|-",
        "SERIAL:COM3?9600,8n1|SERIAL|COM3|9600,8n1|-|0|-|-|-",
        "serial:/dev/ttyUSB0?19200,7E2,xonxoff,ready=cts|SERIAL|/dev/ttyUSB0|19200,7E2,xonxoff,ready=cts|-|0|-|-|-",
        "serial:/dev/ttyS1?9600,8N1,dtrdsr|SERIAL|/dev/ttyS1|9600,8N1,dtrdsr|-|0|-|-|-",
        "serial:usb=0403:6001?9600,8N1|SERIAL|-|9600,8N1|-|0|-|-|0403:6001/-",
        "serial:USB=067B:2303,serial=A9XK2?9600,8N1|SERIAL|-|9600,8N1|-|0|-|-|067b:2303/A9XK2",
        "serial:usb=0403:6001,serial=A%2CB%25?9600,8N1|SERIAL|-|9600,8N1|-|0|-|-|0403:6001/A,B%",
        "printer:/dev/usb/lp0|PRINTER|/dev/usb/lp0|-|-|0|-|-|-",
        "printer:LPT1|PRINTER|LPT1|-|-|0|-|-|-",
        "printer:usb=OKAMI/PX-24B|PRINTER|-|-|-|0|-|-|OKAMI/PX-24B/-",
        "printer:usb=OKI DATA CORP/ML5%2F20,serial=X1|PRINTER|-|-|-|0|-|-|OKI DATA CORP/ML5/20/X1",
        "tcp:printer.branch.example:9100|TCP|-|-|printer.branch.example|9100|-|-|-",
        "tcp:192.0.2.7|TCP|-|-|192.0.2.7|9100|-|-|-",
        "tcp://192.0.2.7:515|TCP|-|-|192.0.2.7|515|-|-|-",
        "tcp:[2001:db8::7]:9101|TCP|-|-|2001:db8::7|9101|-|-|-",
        "tcp:[::1]|TCP|-|-|::1|9100|-|-|-",
        "queue:passbook|QUEUE|-|-|-|0|passbook||-",
        "queue://printserver:631/passbook|QUEUE|-|-|-|0|passbook|printserver:631|-",
        "queue://[::1]:8631/passbook|QUEUE|-|-|-|0|passbook|[::1]:8631|-",
        "queue:\\\\BRANCH\\Passbook|QUEUE|-|-|-|0|\\\\BRANCH\\Passbook||-",
    })
    void readsEachForm(String text, String kind, String device, String settings, String host, int port, String queue,
            String server, String identity) {
        Zt7310LineAddress address = Zt7310LineAddress.parse(text);
        assertEquals(Zt7310LineAddress.Kind.valueOf(kind), address.kind());
        assertEquals(device, address.device());
        assertEquals(settings, address.settings());
        assertEquals(host, address.host());
        assertEquals(port, address.port());
        assertEquals(queue, address.queue());
        assertEquals(server == null && queue != null ? "" : server, address.server());
        assertEquals(identity != null, address.byIdentity());
        if (identity != null) {
            String first = address.usbVendor() != null ? address.usbVendor() + ":" + address.usbProduct()
                    : address.maker() + "/" + address.model();
            String number = address.serialNumber() == null ? "-" : address.serialNumber();
            assertEquals(identity, first + "/" + number);
        }
        assertEquals(text, address.toString());
    }

    /** A TCP line's status options: host|port|community|SNMP port (-: not asked). */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', nullValues = "-", value = {
        "tcp:192.0.2.7:9100|192.0.2.7|9100|-|0",
        "tcp:192.0.2.7:9100?snmp|192.0.2.7|9100|public|161",
        "tcp://printer?SNMP,community=branch%2C7|printer|9100|branch,7|161",
        "tcp:[::1]:9101?snmp,snmp-port=16161,community=x|::1|9101|x|16161",
        "tcp:printer:9100?snmp-port=1161,snmp|printer|9100|public|1161",
        "tcp:printer:9100?ask=1005,reply=1,paper=0:20:00|printer|9100|-|0",
    })
    void readsTheSnmpOptions(String text, String host, int port, String community, int agentPort) {
        Zt7310LineAddress address = Zt7310LineAddress.parse(text);
        assertEquals(host, address.host());
        assertEquals(port, address.port());
        assertEquals(community, address.snmpCommunity());
        assertEquals(agentPort, address.snmpPort());
        int question = text.indexOf('?');
        String options = question < 0 ? "" : text.substring(question + 1);
        assertEquals(options.startsWith("ask=") ? options : null, address.statusRequest());
        assertEquals(text, address.toString());
    }

    /** Each malformed address and what its refusal must name. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "/dev/ttyS0|give KIND:LINE",
        "lpt:/dev/lp0|the kind \"lpt\" is not serial, printer, tcp or queue",
        "serial:/dev/ttyS0|settings follow a ?",
        "serial:?9600,8N1|no device after serial:",
        "serial:/dev/ttyS0?9600|serial settings \"9600\"",
        "serial:/dev/ttyS0?9600,8X1|the frame 8X1",
        "serial:/dev/ttyS0?fast,8N1|the speed fast",
        "serial:/dev/ttyS0?9600,8N1,dtr|the flow control is none, rtscts, xonxoff, dtrdsr, not dtr",
        "serial:usb=403:6001?9600,8N1|the USB vendor id \"403\" is not four hex digits",
        "serial:usb=0403:60g1?9600,8N1|the USB product id \"60g1\"",
        "serial:usb=0403?9600,8N1|no : in \"0403\"",
        "serial:usb=0403:6001,sn=1?9600,8N1|\"sn=1\" is not serial=NUMBER",
        "serial:usb=0403:6001,serial=?9600,8N1|\"serial=\" is not serial=NUMBER",
        "serial:usb=0403:6001,serial=1,x?9600,8N1|\"x\" is more",
        "printer:|no device after printer:",
        "printer:/dev/usb/lp0?9600,8N1|a printer device takes no settings (\"?9600,8N1\")",
        "printer:usb=OKAMI|no / in \"OKAMI\"",
        "printer:usb=/PX-24B|leaves a part empty",
        "printer:usb=OKAMI/PX%2|a % in \"PX%2\" is not followed by two hex digits",
        "tcp:|no host",
        "tcp:printer:0|the TCP port \"0\" is not 1 to 65535",
        "tcp:printer:65536|the TCP port \"65536\"",
        "tcp:printer:|the TCP port \"\"",
        "tcp:printer:+91|the TCP port \"+91\"",
        "tcp:2001:db8::7|an IPv6 address goes in brackets, such as tcp:[2001:db8::7]:9100",
        "tcp:[2001:db8::7|has no closing ]",
        "tcp:[2001:db8::7]9100|\"9100\" after the address is not :PORT",
        "tcp:[printer]:9100|\"printer\" in brackets is not an IPv6 address",
        "tcp:user@printer|holds \"@\"",
        "tcp://printer/path|holds \"/\"",
        "tcp:printer:9100?|\"\" is not one of a TCP line's options",
        "tcp:printer:9100?snmp,snmp|\"snmp\" is not one of a TCP line's options",
        "tcp:printer:9100?snmp,colour=red|\"colour=red\" is not one of a TCP line's options",
        "tcp:printer:9100?community=branch|community= and snmp-port= go with snmp",
        "tcp:printer:9100?snmp,community=|no community after community=",
        "tcp:printer:9100?snmp,snmp-port=0|the SNMP port \"0\" is not 1 to 65535",
        "tcp:printer:9100?snmp,snmp-port=70000|the SNMP port \"70000\"",
        "tcp:printer:9100?snmp,community=a,community=b|\"community=b\" is not one",
        "tcp:printer:?snmp|the TCP port \"\"",
        "tcp:printer?reply=1|a status request takes ask= and reply=",
        "tcp:printer?ask=1,reply=1|ask=1 is not 1 to 32 bytes in hex",
        "tcp:printer?ask=1005,reply=9|reply=9 is not 1 to 8 bytes",
        "tcp:printer?ask=1005,reply=1,paper=1:20:00|byte 1 of a reply of 1 byte",
        "tcp:printer?ask=1005,reply=1,paper=0:20:40|the value has bits the mask leaves out",
        "tcp:printer?ask=1005,reply=1,online=0:08|online=0:08 is not I:MASK:VALUE",
        "tcp:printer?ask=1005,ask=1006,reply=1|ask= is given twice",
        "serial:/dev/ttyS0?9600,8N1,ask=10,reply=0|reply=0 is not 1 to 8 bytes",
        "serial:/dev/ttyS0?9600,8N1,ask=1005,reply=2,online=2:01:01|byte 2 of a reply of 2 bytes",
        "queue:|no queue name",
        "queue:a/b|the queue name \"a/b\" holds a /",
        "queue://printserver|no / before the name",
        "queue:///passbook|no server before the queue",
        "queue://printserver:631/|no queue name",
        "queue://:631/passbook|no server host before \":631\"",
        "queue://[]:631/passbook|no server host",
        "queue://printserver:0/passbook|port \"0\" is not 1 to 65535",
        "queue://printserver:/passbook|port \"\" is not 1 to 65535",
    })
    void refusesNamingTheBadPart(String text, String named) {
        IllegalArgumentException refused = assertThrows(IllegalArgumentException.class,
                () -> Zt7310LineAddress.parse(text));
        assertTrue(refused.getMessage().startsWith("line address \"" + text + "\": "), refused.getMessage());
        assertTrue(refused.getMessage().contains(named), refused.getMessage());
    }

    @org.junit.jupiter.api.Test
    void refusesANulAndNull() {
        assertThrows(IllegalArgumentException.class, () -> Zt7310LineAddress.parse("printer:/dev/lp0\0x"));
        assertThrows(NullPointerException.class, () -> Zt7310LineAddress.parse(null));
    }
}
