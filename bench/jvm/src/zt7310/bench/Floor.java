package zt7310.bench;

/**
 * The floor of a request: the same array reads and the same write calls as the driver's
 * execute, made by a native method of a library of its own that does nothing else. See
 * floor_methods.cpp.
 */
final class Floor {
    static {
        System.loadLibrary("Zt7310Floor");
    }

    /** Takes port's write method; every write passes number as the port number. */
    native void bind(Object port, byte number);

    /** The writes that execute replays: their bytes one after the other, and their lengths. */
    native void setPlan(byte[] bytes, int[] lengths);

    /** Reads command and text as the driver does, then makes the planned writes; 0. */
    native int execute(byte[] command, byte[] text, int spare, byte[] reply, int[] replyLength);

    /** Reads the file at path (bytes) line by line; the number of lines, or -1. */
    native int readLines(byte[] path);
}
