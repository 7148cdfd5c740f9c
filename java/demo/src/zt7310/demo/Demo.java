package zt7310.demo;

import com.vemo.qz.qzm.ui.device.Zt7310;
import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;

/**
 * Loads a section of etc/Zt7310Driver.ini, binds a port that prints what it is given, and
 * runs a few requests through the driver, showing every write as hex.
 */
public final class Demo {
    private static final Charset GBK = Charset.forName("GBK");

    /** A port with no printer behind it: every write is shown. */
    static final class ShowingPort implements Zt7310Port {
        @Override public int getVersion(byte[] buffer) { return 0; }
        @Override public int getInformation(byte[] buffer) { return 0; }
        @Override public byte open(byte port) { System.out.println("  open port " + port); return 0; }
        @Override public int close(byte port) { System.out.println("  close port " + port); return 0; }
        @Override public int clear(byte port) { return 0; }
        @Override public int read(byte port, byte[] buffer, int offset, int length) { return 0; }
        @Override public int getPTermsStatus(byte port, int query) {
            System.out.println("  status " + query + " -> ready");
            return 0;
        }
        @Override public int write(byte port, byte[] data, int length) {
            StringBuilder hex = new StringBuilder("  write");
            for (int i = 0; i < length; i++) hex.append(String.format(" %02X", data[i] & 0xFF));
            System.out.println(hex);
            return length;
        }
    }

    static String meaning(int result) {
        switch (result) {
            case 0: return "ok";
            case -1: return "the printer did not answer its status";
            case -2: return "a keyword lacks its number";
            case -3: return "a number is not acceptable";
            default: return "the port's close answered " + result;
        }
    }

    public static void main(String[] args) {
        String section = args.length > 0 ? args[0] : "LQ24";
        String[][] requests = {
            {"INIT BOLDFONT ABSCOL 5", "$12"},
            {"NOBOLDFONT ABSROW 3 ABSCOL 10 CPI 12", "合计 $1,280.00"},
            {"ABSROW 2 DUWIDTH", "overprinted"},
            {"LPI 30 COMPRESS CR LF", ""},
            {"CPI", "not printed"},
        };
        Zt7310 driver = new Zt7310();
        System.out.println("initialize -> " + driver.initialize(new ShowingPort(), (byte) 10, 0));
        System.out.println("readCfg " + section + " -> " + driver.readCfg(section.getBytes(StandardCharsets.US_ASCII)));
        System.out.println("deviceOpen:");
        System.out.println("  -> " + driver.deviceOpen());
        for (String[] request : requests) {
            System.out.println("execute «" + request[0] + "» «" + request[1] + "»:");
            int result = driver.execute(request[0].getBytes(StandardCharsets.US_ASCII), request[1].getBytes(GBK),
                    0, null, null);
            System.out.println("  -> " + result + " (" + meaning(result) + ")");
        }
        System.out.println("deviceClose:");
        System.out.println("  -> " + driver.deviceClose());
        System.out.println("release -> " + driver.release());
    }
}
