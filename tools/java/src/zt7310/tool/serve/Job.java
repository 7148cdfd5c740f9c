package zt7310.tool.serve;

import java.io.IOException;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;
import zt7310.tool.common.Failure;
import zt7310.tool.common.PartFile;
import zt7310.tool.drawing.Drawing;
import zt7310.tool.reading.PrinterReader;
import zt7310.tool.reading.StreamReader;
import zt7310.tool.reading.Token;
import zt7310.tool.reading.Unexplained;

/**
 * One job taken by the virtual printer: its bytes kept in its folder as they arrive and
 * read as the printer would, each sheet written as a picture and a PDF page once it is
 * finished. The connection's thread feeds it; the web page's threads read its figures.
 *
 * A failure to draw (a full disk, say) stops the drawing, not the job: its bytes are
 * still taken and kept, and the failure is shown with the job.
 */
final class Job {
    static final String RAW = "raw.bin";
    static final String PDF = "job.pdf";
    static final String HEX = "hex.txt";
    /** The pictures' files are named after it: sheet-1.png, sheet-2.png, ... */
    static final String PICTURES = "sheet.png";
    /** Sheets drawn as pictures; the PDF holds them all. */
    static final int MAX_PICTURES = 100;
    private static final DateTimeFormatter TIME = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss");

    final int id;
    final String time = LocalDateTime.now().format(TIME);
    final String client;
    final Path folder;

    private final OutputStream raw;
    private final PartFile hexFile;
    private final HexListing hex;
    private final Drawing drawing;
    private final StreamReader stream;
    private final Unexplained unexplained = new Unexplained();

    private long bytes;
    private String end;
    private boolean cut;
    private boolean ended;
    private String drawingFailure;

    Job(int id, String client, Path folder, PrinterReader reader, int formLines) throws IOException {
        this.id = id;
        this.client = client;
        this.folder = folder;
        Files.createDirectories(folder);
        OutputStream rawFile = null;
        PartFile listing = null;
        try {
            rawFile = Files.newOutputStream(folder.resolve(RAW));
            listing = PartFile.create(folder.resolve(HEX));
            drawing = Drawing.open(new Drawing.Outputs(formLines, 0, folder.resolve(PDF), folder.resolve(PICTURES),
                    MAX_PICTURES, false));
        } catch (IOException | RuntimeException e) {
            if (listing != null) listing.abandon();
            try {
                if (rawFile != null) rawFile.close();
            } catch (IOException closing) {
                e.addSuppressed(closing);
            }
            JobList.delete(folder);
            throw e;
        }
        raw = rawFile;
        hexFile = listing;
        hex = new HexListing(new OutputStreamWriter(listing.stream(), StandardCharsets.UTF_8));
        stream = new StreamReader(reader, this::piece);
    }

    /** Takes the next bytes of the job; says why when they cannot be kept, else null. */
    String take(byte[] buffer, int count) {
        try {
            raw.write(buffer, 0, count);
        } catch (IOException e) {
            return "as its bytes cannot be kept: " + Failure.reason(e);
        }
        synchronized (this) {
            bytes += count;
        }
        if (failure() == null) draw(() -> stream.take(buffer, 0, count));
        return null;
    }

    /** The job has ended (how: in a few words; cut: its bytes were not all taken); draws its last sheet. */
    void end(String how, boolean wasCut) {
        if (failure() == null) draw(stream::end);
        drawing.finish();
        String files = closeFiles();
        synchronized (this) {
            drawingFailure = failure();
            if (drawingFailure == null) drawingFailure = files;
            end = how;
            cut = wasCut;
            ended = true;
        }
    }

    private void piece(byte[] bytes, Token token, long at) {
        hex.piece(bytes, token, at);
        synchronized (this) {
            unexplained.piece(bytes, token, at, null);
        }
        drawing.print(token);
    }

    /** Reads and draws; what fails outside the drawing's own files (a listing that cannot be written) stops it too. */
    private void draw(Runnable step) {
        try {
            step.run();
        } catch (UncheckedIOException e) {
            failDrawing(Failure.reason(e.getCause()));
        } catch (RuntimeException e) {
            failDrawing(e.getMessage() == null ? e.toString() : e.getMessage());
        }
    }

    private synchronized void failDrawing(String reason) {
        drawingFailure = "the preview failed: " + reason;
        drawing.stop(reason);
    }

    /** Closes the job's files; the listing takes its name. Returns a failure or null. */
    private String closeFiles() {
        String failure = null;
        try {
            raw.close();
        } catch (IOException e) {
            failure = "cannot write the job's files: " + Failure.reason(e);
        }
        try {
            hex.close();
            hexFile.complete();
        } catch (IOException e) {
            if (failure == null) failure = "cannot write the job's files: " + Failure.reason(e);
        } finally {
            hexFile.abandon();
        }
        return failure;
    }

    /** Why the drawing failed, or null. */
    private synchronized String failure() {
        if (drawingFailure != null) return drawingFailure;
        String drawn = drawing.failure();
        return drawn == null ? null : "the preview failed: " + drawn;
    }

    synchronized boolean ended() {
        return ended;
    }

    int pictures() {
        return drawing.pictures();
    }

    synchronized boolean hasPdf() {
        return ended && failure() == null;
    }

    /** One line for the log. */
    synchronized String summary() {
        long unexplainedBytes = unexplained.count();
        int sheets = drawing.sheets();
        return "job " + id + " from " + client + ": " + bytes + (bytes == 1 ? " byte, " : " bytes, ") + sheets
                + (sheets == 1 ? " sheet" : " sheets") + (unexplainedBytes > 0 ? ", " + unexplainedBytes + " bytes unexplained" : "")
                + "; " + end + (failure() != null ? "; " + failure() : "");
    }

    synchronized String json() {
        return "{\"id\":" + id + ",\"time\":" + Json.string(time) + ",\"client\":" + Json.string(client)
                + ",\"bytes\":" + bytes + ",\"sheets\":" + drawing.sheets() + ",\"pictures\":" + drawing.pictures()
                + ",\"unexplained\":" + unexplained.count() + ",\"ended\":" + ended + ",\"cut\":" + cut
                + ",\"end\":" + (end == null ? "null" : Json.string(end))
                + ",\"failure\":" + (failure() == null ? "null" : Json.string(failure())) + "}";
    }
}
