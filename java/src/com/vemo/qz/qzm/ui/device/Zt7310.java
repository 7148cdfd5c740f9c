package com.vemo.qz.qzm.ui.device;

/**
 * The printer driver. The usual order of calls is {@code initialize}, {@code readCfg},
 * {@code deviceOpen}, any number of {@code execute}, {@code deviceClose}, {@code release}.
 *
 * <p><b>One driver per process.</b> The driver's state (the bound port, the loaded
 * sequences, the print position) belongs to the native library, not to this object: two
 * {@code Zt7310} objects in one process share it, and what one binds or loads is what the
 * other uses.
 *
 * <p><b>Threads.</b> Every method may be called from any thread. Calls run one at a time:
 * a call made while another thread's call is in progress waits for it, so the writes of
 * one request reach the port together, never mixed with another's, and a load, open or
 * close falls between requests. Each call runs on its caller's thread, and so do the port
 * methods it calls. A port method may call the driver again on the same thread (the call
 * runs at once); it must not wait for another thread that calls the driver.
 *
 * <p><b>Cancelling a wait.</b> {@code INIT} and {@code INP} ask the printer's status every
 * 300 ms until it answers "ready", for as long as that takes. To offer "cancel", call
 * {@link #release} from another thread: the waiting request ends within one poll and
 * answers {@link #NO_PORT}, and {@code release} returns. A port whose {@code getPTermsStatus} throws
 * ends the wait as well, and the exception reaches the caller of {@code execute}.
 *
 * <p><b>The job's outcome is the port's.</b> A call that reaches no port answers
 * {@link #NO_PORT}, a number apart from the job outcomes a line port's {@code close}
 * answers (0 delivered, -1 not printed, -2 unknown): after {@code release()} the driver
 * can no longer end or ask about the job, but the port still can. Take the outcome from
 * the port ({@code port.close((byte) 0)}, which ends a job still open and otherwise
 * answers the last job's outcome again), never from a {@code NO_PORT}.
 */
public class Zt7310 {
    /**
     * The answer of {@code deviceOpen}, {@code deviceClose} and {@code execute} when the
     * call reached no port: none was bound, it was bound to null, or it was released before
     * or during the call. It says nothing of the port's job.
     */
    public static final int NO_PORT = -5;

    static {
        System.loadLibrary("Zt7310");
    }

    /**
     * Binds the port object that carries every byte for the printer (see {@link Zt7310Port}
     * for the methods its class must declare). The code's tens digit selects the port
     * number passed to the port's methods (codes 0-19: port 1, 20-29: port 2, ... 100-109:
     * port 10).
     *
     * <p>A null {@code port} leaves the driver unbound (and answers 0), as does a port
     * whose class lacks one of the methods, for which the JVM's {@code NoSuchMethodError} is
     * thrown as well. While no port is bound, {@code deviceOpen}, {@code deviceClose} and
     * every {@code execute} answer {@link #NO_PORT} and reach nothing.
     *
     * @return 0; -2 when the tens digit is negative or above 10; -3 when the units digit is
     *     negative. A port that is not null and declares the methods is bound in every case.
     */
    public native int initialize(Object port, byte code, int spare);

    /**
     * Opens the port: the port's {@code open} answer when negative, otherwise 0;
     * {@link #NO_PORT} when no port is bound.
     */
    public native int deviceOpen();

    /**
     * Closes the port: the port's {@code close} answer, unchanged (for a line port, the job's
     * outcome); {@link #NO_PORT} when no port is bound, which is not the job's outcome.
     */
    public native int deviceClose();

    /**
     * Runs one print request: the keywords of {@code command} (bytes, space-separated), then
     * the {@code text} (bytes, each '$' replaced by the configured currency symbol).
     *
     * @param spare not read
     * @param reply not read; may be null
     * @param replyLength not changed; may be null
     * @return 0; {@link #NO_PORT} when no port is bound (never bound, bound to null, or
     *     released; then nothing is sent), or when the port was released while INIT or INP
     *     waited, or by one of its own methods during the request; -1 when the printer fails
     *     its first status question of INIT; -2 when a
     *     keyword lacks its number; -3 when a number is not acceptable or command or text
     *     is null; or the port's negative {@code close} answer after PAUSE. An exception
     *     thrown by the port passes through to the caller.
     */
    public native int execute(byte[] command, byte[] text, int spare, byte[] reply, int[] replyLength);

    /**
     * Forgets the port object. It makes no call on the port (the port is not closed).
     * Called from another thread while a request waits in {@code INIT} or {@code INP}, it
     * ends that wait (the request answers {@link #NO_PORT}) within one poll. The job the port
     * holds stays the port's: its outcome is what the port's {@code close} answers.
     */
    public native int release();

    /** Not reported: answers 0 and leaves the buffer alone. */
    public native int getVersion(byte[] buffer);

    /** Not reported: answers 0 and leaves the buffer alone. */
    public native int getInformation(byte[] buffer);

    /**
     * Loads the printer sequences from the named section of etc/Zt7310Driver.ini below the
     * current directory (the section name is compared byte for byte).
     *
     * @return 0 when the section was loaded; -1 when the file cannot be opened (a line is
     *     also appended to log.txt); -2 when the file holds no section of that name; -3 when
     *     {@code section} is null; -4 when the section has entries but none of them is a key
     *     of the driver (most likely the file was saved as UTF-8 instead of GBK, or the
     *     section belongs to another program). Whenever nothing was loaded, a line goes to
     *     standard output, naming the likely cause for -4, and the sequences loaded before
     *     stay in force.
     */
    public native int readCfg(byte[] section);
}
