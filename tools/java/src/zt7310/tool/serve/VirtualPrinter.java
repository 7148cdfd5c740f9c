package zt7310.tool.serve;

import java.io.IOException;
import java.io.PrintStream;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import zt7310.tool.check.Configuration;
import zt7310.tool.common.Failure;
import zt7310.tool.common.HostPort;
import zt7310.tool.common.ToolError;
import zt7310.tool.drawing.CjkFont;
import zt7310.tool.reading.PrinterReader;

/**
 * The virtual printer on the network: it listens as a raw TCP printer, takes each
 * connection as a job, draws the job's sheets as the preview does under the section given,
 * and shows the jobs on a web page that follows them as they come. It runs until the
 * process is stopped (Ctrl-C, or SIGTERM from a service manager). The jobs are kept in a
 * data folder, where the next start finds them, or else in a temporary folder deleted at
 * the stop.
 */
public final class VirtualPrinter {
    private static final int BACKLOG = 50;

    /**
     * What a job may be: its form's length, its most bytes, how long its client may stay
     * silent, and how long it may take in all; and how many jobs are kept.
     */
    public record Limits(int formLines, int keep, long keepBytes, long jobBytes, int idleSeconds, int jobSeconds) {}

    /**
     * Where the jobs are kept (data: null for a temporary folder; shown: as the user gave it),
     * the page's names, and the file of its access token (token: null for the one kept with
     * the jobs; tokenShown: as the user gave it).
     */
    public record Place(Path data, String shown, List<String> httpNames, Path token, String tokenShown) {}

    private VirtualPrinter() {}

    /**
     * Serves until the process stops; a port that cannot be taken is a ToolError. configuration:
     * the section to read jobs with, or null for the standard command set alone. charset:
     * the single-byte table for text where a job chooses none, or null.
     */
    public static void serve(InetSocketAddress listen, InetSocketAddress http, Place place, Configuration configuration,
            Limits limits, String charset, PrintStream out) throws InterruptedException {
        PrinterReader reader = configuration == null ? PrinterReader.standard(charset)
                : new PrinterReader(configuration.section(), charset);
        // The font is looked for now, not when the first job comes.
        CjkFont.file();

        ServerSocket printerPort = listen(listen);
        JobFolder folder;
        JobList jobs;
        Disk disk;
        AccessToken token;
        JobListener listener;
        WebPage page;
        try {
            folder = place.data() == null ? JobFolder.temporary() : JobFolder.data(place.data(), place.shown());
            try {
                jobs = new JobList(folder.path, limits.keep(), limits.keepBytes(), reader, limits.formLines(), out);
                disk = new Disk(folder.path, out);
                token = place.token() == null ? AccessToken.inFolder(folder.path) : AccessToken.read(place.token(), place.tokenShown());
                listener = new JobListener(printerPort, jobs, disk, limits.jobBytes(), limits.idleSeconds(), limits.jobSeconds(), out);
                page = new WebPage(http, jobs, disk, listener::full, place.httpNames(), token);
            } catch (IOException e) {
                folder.close();
                throw ToolError.unusable("cannot serve the page on " + HostPort.show(http) + ": " + Failure.reason(e));
            } catch (ToolError e) {
                folder.close();
                throw e;
            }
        } catch (ToolError e) {
            close(printerPort);
            throw e;
        }

        out.println("virtual printer, " + (configuration == null ? "the standard command set"
                : "section [" + configuration.name + "] of " + configuration.shown) + ", forms of "
                + limits.formLines() + " lines");
        out.println("printer: raw jobs on " + HostPort.show((InetSocketAddress) printerPort.getLocalSocketAddress()));
        // The address with its token: whoever is given it may see the jobs.
        out.println("page: http://" + HostPort.show(page.address()) + "/?token=" + token.value);
        out.println("page's access token: in " + (place.token() == null ? folder.path.resolve(AccessToken.FILE) : place.tokenShown()));
        out.println("jobs kept: the last " + limits.keep() + ", in " + folder.path
                + (place.data() == null ? " (deleted at the stop)" : ""));
        for (InetSocketAddress address : new InetSocketAddress[] {listen, http}) {
            if (!address.getAddress().isLoopbackAddress()) {
                out.println("note: " + HostPort.show(address) + " can be reached from other machines");
            }
        }
        out.println("Ctrl-C stops it");

        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            try {
                listener.stop();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            page.stop();
            try {
                jobs.stop();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            folder.close();
            out.println("stopped after " + jobs.taken() + (jobs.taken() == 1 ? " job" : " jobs"));
        }, "zt7310 stop"));
        listener.start();
        page.start();
        // Runs until the process is stopped: the hook above then ends it.
        new CountDownLatch(1).await();
    }

    private static ServerSocket listen(InetSocketAddress address) {
        ServerSocket socket = null;
        try {
            socket = new ServerSocket();
            socket.setReuseAddress(true);
            socket.bind(address, BACKLOG);
            return socket;
        } catch (IOException e) {
            if (socket != null) close(socket);
            throw ToolError.unusable("cannot listen on " + HostPort.show(address) + ": " + Failure.reason(e));
        }
    }

    private static void close(ServerSocket socket) {
        try {
            socket.close();
        } catch (IOException e) {
            // Closing is all that is wanted.
        }
    }
}
