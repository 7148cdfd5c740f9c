package com.vemo.qz.qzm.ui.device;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * A status request of the printer's own, as a line's settings give it:
 * {@code ask=HEX,reply=N[,online=I:MASK:VALUE][,paper=I:MASK:VALUE]}. The bytes of
 * {@code ask} are sent on the job's line, {@code reply} bytes (1 to 8) are read back within
 * the write timeout, and the port's status questions test the reply: byte {@code I}, and-ed
 * with {@code MASK}, equals {@code VALUE} when ready (hex). {@code online=} answers question
 * 101 and 100, {@code paper=} question 100 alone.
 */
final class Zt7310StatusRequest {
    static final String FORM = "ask=HEX,reply=N[,online=I:MASK:VALUE][,paper=I:MASK:VALUE], such as"
            + " ask=1005,reply=1,paper=0:20:00";

    final byte[] ask;
    final int reply;
    // index, mask, value of online and paper; index -1 where not given.
    final int[] tests;

    private Zt7310StatusRequest(byte[] ask, int reply, int[] tests) {
        this.ask = ask;
        this.reply = reply;
        this.tests = tests;
    }

    /** Whether a setting belongs to a status request. */
    static boolean isPart(String part) {
        String lower = part.trim().toLowerCase(Locale.ROOT);
        return lower.startsWith("ask=") || lower.startsWith("reply=") || lower.startsWith("online=")
                || lower.startsWith("paper=");
    }

    /**
     * Reads the request's settings.
     *
     * @param parts the settings, each {@code NAME=VALUE}
     * @return the request
     * @throws IllegalArgumentException naming what is wrong
     */
    static Zt7310StatusRequest parse(List<String> parts) {
        byte[] ask = null;
        int reply = 0;
        int[] tests = {-1, 0, 0, -1, 0, 0};
        for (String given : parts) {
            String part = given.trim();
            int equals = part.indexOf('=');
            String name = equals < 0 ? part : part.substring(0, equals).toLowerCase(Locale.ROOT);
            String value = equals < 0 ? "" : part.substring(equals + 1);
            switch (name) {
                case "ask":
                    if (ask != null) throw bad("ask= is given twice");
                    ask = hexBytes(value);
                    break;
                case "reply":
                    if (reply != 0) throw bad("reply= is given twice");
                    if (!value.matches("[1-8]")) throw bad("reply=" + value + " is not 1 to 8 bytes");
                    reply = Integer.parseInt(value);
                    break;
                case "online":
                case "paper":
                    int at = name.equals("online") ? 0 : 3;
                    if (tests[at] >= 0) throw bad(name + "= is given twice");
                    test(name, value, tests, at);
                    break;
                default:
                    throw bad("\"" + part + "\" is not a status request's setting");
            }
        }
        if (ask == null || reply == 0) throw bad("a status request takes ask= and reply=");
        for (int at : new int[] {0, 3}) {
            if (tests[at] >= reply) {
                throw bad("byte " + tests[at] + " of a reply of " + reply + (reply == 1 ? " byte" : " bytes"));
            }
        }
        return new Zt7310StatusRequest(ask, reply, tests);
    }

    /** The settings of a status request among others: those that are, or null when none is. */
    static Zt7310StatusRequest among(String[] parts) {
        List<String> request = new ArrayList<>();
        for (String part : parts) {
            if (isPart(part)) request.add(part);
        }
        return request.isEmpty() ? null : parse(request);
    }

    private static void test(String name, String value, int[] tests, int at) {
        String[] fields = value.split(":", -1);
        if (fields.length != 3 || !fields[0].matches("[0-7]") || !fields[1].matches("[0-9A-Fa-f]{1,2}")
                || !fields[2].matches("[0-9A-Fa-f]{1,2}")) {
            throw bad(name + "=" + value + " is not I:MASK:VALUE (a byte 0 to 7, two hex bytes), such as 0:20:00");
        }
        int mask = Integer.parseInt(fields[1], 16);
        int expected = Integer.parseInt(fields[2], 16);
        if ((expected & ~mask) != 0) {
            throw bad(name + "=" + value + ": the value has bits the mask leaves out, so it never matches");
        }
        tests[at] = Integer.parseInt(fields[0]);
        tests[at + 1] = mask;
        tests[at + 2] = expected;
    }

    private static byte[] hexBytes(String hex) {
        if (hex.isEmpty() || hex.length() % 2 != 0 || hex.length() > 64 || !hex.matches("[0-9A-Fa-f]+")) {
            throw bad("ask=" + hex + " is not 1 to 32 bytes in hex, such as ask=1005");
        }
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        }
        return bytes;
    }

    private static IllegalArgumentException bad(String why) {
        return new IllegalArgumentException("status request: " + why + " (give " + FORM + ")");
    }
}
