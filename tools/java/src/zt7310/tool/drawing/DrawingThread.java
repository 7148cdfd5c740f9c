package zt7310.tool.drawing;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import zt7310.tool.reading.SheetPrinter;
import zt7310.tool.reading.Token;

/**
 * Prints a run's pieces onto sheets and draws them on a thread of its own, while the run's
 * thread goes on with the job: a long job previews in about the time of the slower of the
 * two, not their sum. The pieces go over in batches (a piece at a time would cost more than
 * printing it), and at most {@link #WAITING} batches wait (the run waits for room), so
 * memory is that of a few sheets' pieces whatever the job's length. What the printer or the
 * drawing throws is thrown again on the run's thread at its next piece or at the end; the
 * pieces after it are not printed.
 *
 * One thread hands pieces in and ends the drawing, by {@link #finish} or {@link #stop};
 * the printer is the drawing thread's until then.
 */
final class DrawingThread {
    private static final int WAITING = 4;
    /** A batch goes over once it holds this many pieces, or this many of the printer's bytes. */
    private static final int BATCH_PIECES = 1024;
    private static final long BATCH_BYTES = 1 << 18;
    // Markers, told apart from batches by identity: after the last piece (the printer
    // finishes), and when the drawing is given up (it does not).
    private static final List<Token> END = new ArrayList<>();
    private static final List<Token> STOP = new ArrayList<>();

    private final SheetPrinter printer;
    private final BlockingQueue<List<Token>> queue = new ArrayBlockingQueue<>(WAITING);
    private final Thread thread;
    private volatile Throwable failure;
    private List<Token> batch = new ArrayList<>();
    private long batchBytes;
    private boolean ended;

    DrawingThread(SheetPrinter printer) {
        this.printer = printer;
        thread = new Thread(this::drawAll, "zt7310 drawing");
        // A run that ends some other way (an exit) does not wait for its pictures.
        thread.setDaemon(true);
        thread.start();
    }

    /** A piece of what the printer received. */
    void print(Token token) {
        if (ended) throw new IllegalStateException("a piece after the drawing ended");
        rethrow();
        batch.add(token);
        batchBytes += token.end - token.start;
        if (batch.size() == BATCH_PIECES || batchBytes >= BATCH_BYTES) handOver();
    }

    /** Waits until every piece handed in is printed, the last sheet drawn and the printer finished. */
    void finish() {
        if (ended) return;
        handOver();
        end(END);
        rethrow();
    }

    /** Prints no more and waits for the batch being printed; the printer does not finish. */
    void stop() {
        if (ended) return;
        batch.clear();
        queue.clear();
        end(STOP);
    }

    private void drawAll() {
        for (List<Token> next = take(); next != STOP; next = take()) {
            if (next == END) {
                try {
                    if (failure == null) printer.finish();
                } catch (RuntimeException | Error e) {
                    failure = e;
                }
                return;
            }
            if (failure != null) continue;
            try {
                for (Token token : next) printer.print(token);
            } catch (RuntimeException | Error e) {
                failure = e;
            }
        }
    }

    private void handOver() {
        if (batch.isEmpty()) return;
        hand(batch);
        batch = new ArrayList<>();
        batchBytes = 0;
    }

    private void end(List<Token> marker) {
        ended = true;
        hand(marker);
        uninterruptibly(thread::join);
    }

    private void hand(List<Token> next) {
        uninterruptibly(() -> queue.put(next));
    }

    private interface Wait {
        void run() throws InterruptedException;
    }

    /**
     * Waits, not cut short by an interrupt (which is kept for the caller): the run went on
     * uninterrupted when it drew its sheets itself, and a batch half handed over would be
     * lost. The drawing thread catches whatever the printer throws, so it always takes.
     */
    private static void uninterruptibly(Wait wait) {
        boolean interrupted = false;
        while (true) {
            try {
                wait.run();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) Thread.currentThread().interrupt();
    }

    private List<Token> take() {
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
