package com.vemo.qz.qzm.ui.device.jvmtest;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;

/** Byte strings for tests: hex both ways, and text in the encodings the driver meets. */
public final class Bytes {
    public static final Charset GBK = Charset.forName("GBK");

    private Bytes() {}

    public static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    public static byte[] fromHex(String hex) {
        String digits = hex.replace(" ", "");
        byte[] bytes = new byte[digits.length() / 2];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        }
        return bytes;
    }

    /** Command strings and plain texts: one byte per character. */
    public static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    public static byte[] gbk(String text) {
        return text.getBytes(GBK);
    }
}
