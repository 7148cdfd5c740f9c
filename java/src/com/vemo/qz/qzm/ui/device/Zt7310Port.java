package com.vemo.qz.qzm.ui.device;

/**
 * What the driver needs of the port object passed to {@link Zt7310#initialize}: the class
 * of that object must declare these eight instance methods with exactly these signatures.
 * Implementing this interface is the simplest way to get them right, but any class that
 * declares them will do. Each method receives the port number chosen by the port code as
 * its first argument.
 */
public interface Zt7310Port {
    /**
     * Looked up, never called by the driver.
     *
     * @param buffer not given by the driver
     * @return anything
     */
    int getVersion(byte[] buffer);

    /**
     * Looked up, never called by the driver.
     *
     * @param buffer not given by the driver
     * @return anything
     */
    int getInformation(byte[] buffer);

    /**
     * Opens the line. A negative answer is passed to the caller of deviceOpen.
     *
     * @param port the port number
     * @return 0, or negative when the line cannot be opened
     */
    byte open(byte port);

    /**
     * Closes the line. The answer is passed to the caller of deviceClose.
     *
     * @param port the port number
     * @return 0, or negative when the job cannot be vouched for
     */
    int close(byte port);

    /**
     * Looked up, never called by the driver.
     *
     * @param port the port number
     * @return anything
     */
    int clear(byte port);

    /**
     * Looked up, never called by the driver.
     *
     * @param port the port number
     * @param buffer not given by the driver
     * @param offset not given by the driver
     * @param length not given by the driver
     * @return anything
     */
    int read(byte port, byte[] buffer, int offset, int length);

    /**
     * Writes {@code length} bytes of {@code data} to the printer. The driver ignores the
     * answer. The array is the driver's own copy, made for this one call.
     *
     * @param port the port number
     * @param data the bytes
     * @param length how many bytes, from the first: the array's length
     * @return anything; the driver ignores it. A write that fails throws, which stops
     *     the request and reaches the caller of execute.
     */
    int write(byte port, byte[] data, int length);

    /**
     * Answers a status question: 101 before initialisation, 100 for paper present. Only the
     * sign counts: a negative answer means not ready. INIT and INP ask again every 300 ms
     * for as long as the answer stays negative.
     *
     * @param port the port number
     * @param query 101 or 100
     * @return 0 or more when ready, negative when not
     */
    int getPTermsStatus(byte port, int query);
}
