package com.vemo.qz.qzm.ui.device;

/**
 * The printer driver. Every method runs on the calling thread; call them all from the
 * thread that called {@link #initialize}, one at a time. The usual order is
 * {@code initialize}, {@code readCfg}, {@code deviceOpen}, any number of {@code execute},
 * {@code deviceClose}, {@code release}.
 */
public class Zt7310 {
    static {
        System.loadLibrary("Zt7310");
    }

    /**
     * Binds the port object that carries every byte for the printer (see {@link Zt7310Port}
     * for the methods its class must declare). The code's tens digit selects the port
     * number passed to the port's methods (codes 0-19: port 1, 20-29: port 2, ... 100-109:
     * port 10).
     *
     * @return 0; -2 when the tens digit is negative or above 10; -3 when the units digit is
     *     negative. The port is bound in every case.
     */
    public native int initialize(Object port, byte code, int spare);

    /** Opens the port: the port's {@code open} answer when negative, otherwise 0. */
    public native int deviceOpen();

    /** Closes the port: the port's {@code close} answer, unchanged. */
    public native int deviceClose();

    /**
     * Runs one print request: the keywords of {@code command} (bytes, space-separated), then
     * the {@code text} (bytes, each '$' replaced by the configured currency symbol).
     *
     * @param spare not read
     * @param reply not read; may be null
     * @param replyLength not changed; may be null
     * @return 0; -1 when the printer fails its first status question of INIT; -2 when a
     *     keyword lacks its number; -3 when a number is not acceptable or command or text
     *     is null; or the port's negative {@code close} answer after PAUSE. An exception
     *     thrown by the port passes through to the caller.
     */
    public native int execute(byte[] command, byte[] text, int spare, byte[] reply, int[] replyLength);

    /** Forgets the port object. It makes no call on the port (the port is not closed). */
    public native int release();

    /** Not reported: answers 0 and leaves the buffer alone. */
    public native int getVersion(byte[] buffer);

    /** Not reported: answers 0 and leaves the buffer alone. */
    public native int getInformation(byte[] buffer);

    /**
     * Loads the printer sequences from the named section of etc/Zt7310Driver.ini below the
     * current directory. Always answers 0; a failed load prints a line on standard output
     * and keeps the sequences loaded before.
     */
    public native int readCfg(byte[] section);
}
