package com.vemo.qz.qzm.ui.device.jvmtest;

import com.vemo.qz.qzm.ui.device.Zt7310Port;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Deque;
import java.util.List;

/** A port that records every call the driver makes and answers from a script. */
public class RecordingPort implements Zt7310Port {
    /** Every call in order: "open 1", "write 1 1B 45", "status 1 100", "close 1". */
    public final List<String> calls = new ArrayList<>();
    /** The exact bytes of each write call. */
    public final List<byte[]> writes = new ArrayList<>();
    public final Deque<Integer> statusAnswers = new ArrayDeque<>();
    public int statusDefault = 0;
    public byte openAnswer = 0;
    public int closeAnswer = 0;
    /** The name of a method ("open", "close", "write", "getPTermsStatus") that throws. */
    public String throwIn = null;
    /** Throws on this call of throwIn (counting from 1). */
    public int throwOnCall = 1;
    private int throwCount = 0;

    public static final class PortFailure extends RuntimeException {
        private static final long serialVersionUID = 1L;

        PortFailure(String method) {
            super("port failed in " + method);
        }
    }

    private void maybeThrow(String method) {
        if (method.equals(throwIn) && ++throwCount == throwOnCall) throw new PortFailure(method);
    }

    @Override
    public int getVersion(byte[] buffer) {
        calls.add("getVersion");
        return 0;
    }

    @Override
    public int getInformation(byte[] buffer) {
        calls.add("getInformation");
        return 0;
    }

    @Override
    public byte open(byte port) {
        calls.add("open " + port);
        maybeThrow("open");
        return openAnswer;
    }

    @Override
    public int close(byte port) {
        calls.add("close " + port);
        maybeThrow("close");
        return closeAnswer;
    }

    @Override
    public int clear(byte port) {
        calls.add("clear " + port);
        return 0;
    }

    @Override
    public int read(byte port, byte[] buffer, int offset, int length) {
        calls.add("read " + port);
        return 0;
    }

    @Override
    public int write(byte port, byte[] data, int length) {
        if (length != data.length) throw new AssertionError("write of " + length + " bytes in an array of " + data.length);
        calls.add("write " + port + " " + Bytes.hex(data));
        writes.add(Arrays.copyOf(data, length));
        maybeThrow("write");
        return length;
    }

    @Override
    public int getPTermsStatus(byte port, int query) {
        calls.add("status " + port + " " + query);
        maybeThrow("getPTermsStatus");
        Integer answer = statusAnswers.poll();
        return answer == null ? statusDefault : answer;
    }

    /** The writes as hex, one element per call. */
    public List<String> writtenHex() {
        List<String> hex = new ArrayList<>();
        for (byte[] write : writes) hex.add(Bytes.hex(write));
        return hex;
    }
}
