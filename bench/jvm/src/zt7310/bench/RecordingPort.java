package zt7310.bench;

import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** A port that keeps a copy of every write, to learn and check what a request sends. */
final class RecordingPort implements Zt7310Port {
    final List<byte[]> writes = new ArrayList<>();
    int otherCalls;

    @Override
    public int getVersion(byte[] buffer) {
        otherCalls++;
        return 0;
    }

    @Override
    public int getInformation(byte[] buffer) {
        otherCalls++;
        return 0;
    }

    @Override
    public byte open(byte port) {
        otherCalls++;
        return 0;
    }

    @Override
    public int close(byte port) {
        otherCalls++;
        return 0;
    }

    @Override
    public int clear(byte port) {
        otherCalls++;
        return 0;
    }

    @Override
    public int read(byte port, byte[] buffer, int offset, int length) {
        otherCalls++;
        return 0;
    }

    @Override
    public int write(byte port, byte[] data, int length) {
        if (length != data.length) throw new IllegalStateException("write of " + length + " bytes in an array of " + data.length);
        writes.add(Arrays.copyOf(data, length));
        return length;
    }

    @Override
    public int getPTermsStatus(byte port, int query) {
        otherCalls++;
        return 0;
    }
}
