import com.vemo.qz.qzm.ui.device.Zt7310LinePort;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;

/**
 * A desk application cut down to its journal: two jobs to a raw TCP printer on loopback,
 * the first confirmed, the second waiting for ever for the printer's close. The test kills
 * it there. Arguments: JOURNAL PORT.
 */
public class JournalingDesk {
    public static void main(String[] args) throws Exception {
        try (Zt7310LinePort port = Zt7310LinePort.tcp("127.0.0.1", Integer.parseInt(args[1])).writeTimeout(600_000)) {
            port.journal(Paths.get(args[0]));
            int line = 0;
            for (String entry : new String[] {"ENTRY-1;", "ENTRY-2;"}) {
                byte[] bytes = entry.getBytes(StandardCharsets.US_ASCII);
                port.jobReference("passbook 6222-01 \u00b7 line " + ++line);
                if (port.open((byte) 0) != 0) throw new IllegalStateException(port.lastFailure());
                port.write((byte) 0, bytes, bytes.length);
                System.out.println("sent " + entry);
                System.out.println("closed " + port.close((byte) 0));
            }
        }
    }
}
