package zt7310.bench;

import java.util.Arrays;
import java.util.List;

/** The write calls of one request: each call's bytes, in order. */
final class Plan {
    final byte[][] writes;

    Plan(List<byte[]> writes) {
        this.writes = writes.toArray(new byte[0][]);
    }

    int byteCount() {
        int total = 0;
        for (byte[] write : writes) total += write.length;
        return total;
    }

    byte[] joinedBytes() {
        byte[] joined = new byte[byteCount()];
        int offset = 0;
        for (byte[] write : writes) {
            System.arraycopy(write, 0, joined, offset, write.length);
            offset += write.length;
        }
        return joined;
    }

    int[] lengths() {
        int[] lengths = new int[writes.length];
        for (int i = 0; i < writes.length; i++) lengths[i] = writes[i].length;
        return lengths;
    }

    boolean sameAs(List<byte[]> other) {
        if (other.size() != writes.length) return false;
        for (int i = 0; i < writes.length; i++) {
            if (!Arrays.equals(writes[i], other.get(i))) return false;
        }
        return true;
    }
}
