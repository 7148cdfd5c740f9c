import java.io.InputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Sends JOBS jobs from SENDERS senders at once to a raw printer port, each as `nc -N`
 * does (its bytes, its side closed, then the printer's close awaited), and prints the
 * jobs confirmed per second. Run as a source file: java IntakeBench.java HOST PORT JOBS SENDERS.
 */
public final class IntakeBench {
    public static void main(String[] args) throws Exception {
        String host = args[0];
        int port = Integer.parseInt(args[1]);
        int jobs = Integer.parseInt(args[2]);
        int senders = Integer.parseInt(args[3]);
        AtomicInteger next = new AtomicInteger();
        AtomicInteger failed = new AtomicInteger();
        ExecutorService pool = Executors.newFixedThreadPool(senders);
        long start = System.nanoTime();
        List<Future<?>> running = new ArrayList<>();
        for (int s = 0; s < senders; s++) {
            running.add(pool.submit(() -> {
                for (int i; (i = next.getAndIncrement()) < jobs;) {
                    byte[] job = ("job " + i + " of the intake benchmark\r\n").repeat(20).getBytes(StandardCharsets.US_ASCII);
                    try (Socket socket = new Socket()) {
                        socket.connect(new InetSocketAddress(host, port), 10_000);
                        socket.setSoTimeout(60_000);
                        socket.getOutputStream().write(job);
                        socket.shutdownOutput();
                        InputStream in = socket.getInputStream();
                        if (in.read() != -1) failed.incrementAndGet();
                    } catch (java.io.IOException e) {
                        failed.incrementAndGet();
                    }
                }
                return null;
            }));
        }
        for (Future<?> sender : running) sender.get();
        pool.shutdown();
        double seconds = (System.nanoTime() - start) / 1e9;
        System.out.printf("%d jobs from %d senders in %.2f s: %.1f jobs/s, %d not confirmed%n", jobs, senders, seconds,
                jobs / seconds, failed.get());
    }
}
