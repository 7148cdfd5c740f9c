package com.vemo.qz.qzm.ui.device.jvmtest;

import com.vemo.qz.qzm.ui.device.Zt7310;

/** The driver as an application uses it, with shorthands for the tests. */
public final class Driver {
    public final Zt7310 native_ = new Zt7310();

    /** Binds a new recording port with code 0 (port 1). */
    public RecordingPort bind() {
        RecordingPort port = new RecordingPort();
        int result = native_.initialize(port, (byte) 0, 0);
        if (result != 0) throw new AssertionError("initialize answered " + result);
        return port;
    }

    public void load(String section) {
        int result = native_.readCfg(Bytes.ascii(section));
        if (result != 0) throw new AssertionError("readCfg answered " + result);
    }

    public int run(String command, String text) {
        return native_.execute(Bytes.ascii(command), Bytes.ascii(text), 0, new byte[16], new int[1]);
    }

    public int run(String command, byte[] text) {
        return native_.execute(Bytes.ascii(command), text, 0, null, null);
    }
}
