package zt7310.bench;

import com.vemo.qz.qzm.ui.device.Zt7310Port;

/**
 * What an application pays that writes a request's bytes itself, in Java: per write a new
 * array of the same length, filled with the same bytes, handed to the port's write.
 */
final class JavaWriter {
    private final Zt7310Port port;
    private final byte number;
    private final byte[] bytes;
    private final int[] lengths;

    JavaWriter(Zt7310Port port, byte number, Plan plan) {
        this.port = port;
        this.number = number;
        this.bytes = plan.joinedBytes();
        this.lengths = plan.lengths();
    }

    int write() {
        int offset = 0;
        int answers = 0;
        for (int length : lengths) {
            byte[] array = new byte[length];
            System.arraycopy(bytes, offset, array, 0, length);
            answers += port.write(number, array, length);
            offset += length;
        }
        return answers;
    }
}
