package zt7310.tool.drawing;

import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import zt7310.tool.reading.Sheet;
import zt7310.tool.reading.SheetSink;

/**
 * Draws finished sheets on a thread of its own while the run's thread goes on reading the
 * job: a long job previews in about the time of the slower of the two, not their sum. At
 * most {@link #WAITING} sheets wait to be drawn (the reader waits for room), so memory is
 * that of a few sheets whatever the job's length. What the sink throws while drawing is
 * thrown again on the run's thread at its next sheet or at the end; the sheets after it are
 * not drawn.
 *
 * One thread hands sheets in and ends the drawing, by {@link #finish} or {@link #stop}.
 */
final class DrawingThread implements SheetSink {
    static final int WAITING = 4;
    /** After the last sheet: the sink finishes. */
    private static final Object END = new Object();
    /** The drawing is given up: the sink does not finish. */
    private static final Object STOP = new Object();

    private final SheetSink sink;
    private final BlockingQueue<Object> queue = new ArrayBlockingQueue<>(WAITING);
    private final Thread thread;
    private volatile Throwable failure;
    private boolean ended;

    DrawingThread(SheetSink sink) {
        this.sink = sink;
        thread = new Thread(this::drawAll, "zt7310 drawing");
        // A run that ends some other way (an exit) does not wait for its pictures.
        thread.setDaemon(true);
        thread.start();
    }

    @Override public void sheet(Sheet sheet) {
        if (ended) throw new IllegalStateException("a sheet after the drawing ended");
        rethrow();
        hand(sheet);
    }

    /** Waits until every sheet handed in is drawn and the sink has finished. */
    @Override public void finish() {
        end(END);
        rethrow();
    }

    /** Draws no more and waits for the sheet being drawn; the sink does not finish. */
    void stop() {
        queue.clear();
        end(STOP);
    }

    private void drawAll() {
        for (Object next = take(); next != STOP; next = take()) {
            if (failure != null && next != END) continue;
            try {
                if (next == END) {
                    if (failure == null) sink.finish();
                    return;
                }
                sink.sheet((Sheet) next);
            } catch (RuntimeException | Error e) {
                failure = e;
            }
        }
    }

    private void end(Object marker) {
        if (ended) return;
        ended = true;
        hand(marker);
        boolean interrupted = false;
        while (true) {
            try {
                thread.join();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) Thread.currentThread().interrupt();
    }

    // The waits are not cut short by an interrupt: the reading went on uninterrupted when
    // it drew its sheets itself, and a sheet half handed over would be lost.
    private void hand(Object next) {
        boolean interrupted = false;
        while (true) {
            try {
                queue.put(next);
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) Thread.currentThread().interrupt();
    }

    private Object take() {
        while (true) {
            try {
                return queue.take();
            } catch (InterruptedException e) {
                // Nothing interrupts this thread but a JVM going down, which does not wait for it.
            }
        }
    }

    private void rethrow() {
        Throwable e = failure;
        if (e == null) return;
        if (e instanceof RuntimeException) throw (RuntimeException) e;
        throw (Error) e;
    }
}
