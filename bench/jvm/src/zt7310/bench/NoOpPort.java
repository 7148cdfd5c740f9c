package zt7310.bench;

import com.vemo.qz.qzm.ui.device.Zt7310Port;

/**
 * A port that does nothing with the bytes. Its write keeps the last array and a count, so
 * that the JIT cannot drop the array a pure-Java writer hands it; otherwise it is free.
 */
final class NoOpPort implements Zt7310Port {
    long bytesWritten;
    byte[] lastWrite;

    @Override
    public int getVersion(byte[] buffer) {
        return 0;
    }

    @Override
    public int getInformation(byte[] buffer) {
        return 0;
    }

    @Override
    public byte open(byte port) {
        return 0;
    }

    @Override
    public int close(byte port) {
        return 0;
    }

    @Override
    public int clear(byte port) {
        return 0;
    }

    @Override
    public int read(byte port, byte[] buffer, int offset, int length) {
        return 0;
    }

    @Override
    public int write(byte port, byte[] data, int length) {
        bytesWritten += length;
        lastWrite = data;
        return length;
    }

    @Override
    public int getPTermsStatus(byte port, int query) {
        return 0;
    }
}
