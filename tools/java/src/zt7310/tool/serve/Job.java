package zt7310.tool.serve;

import java.io.IOException;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;
import zt7310.tool.common.Failure;
import zt7310.tool.preview.Effect;
import zt7310.tool.preview.PdfSheets;
import zt7310.tool.preview.PngSheets;
import zt7310.tool.preview.PrinterReader;
import zt7310.tool.preview.Sheet;
import zt7310.tool.preview.SheetPrinter;
import zt7310.tool.preview.SheetSink;
import zt7310.tool.preview.StreamReader;
import zt7310.tool.preview.Token;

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
    private final OutputStream pdfFile;
    private final PdfSheets pdf;
    private final HexListing hex;
    private final PngSheets pictureFiles;
    private final SheetPrinter printer;
    private final StreamReader stream;

    private long bytes;
    private long unexplained;
    private int sheets;
    private int pictures;
    private String end;
    private boolean cut;
    private boolean ended;
    private String drawingFailure;

    Job(int id, String client, Path folder, PrinterReader reader, int formLines) throws IOException {
        this.id = id;
        this.client = client;
        this.folder = folder;
        Files.createDirectories(folder);
        OutputStream[] files = new OutputStream[3];
        try {
            files[0] = Files.newOutputStream(folder.resolve(RAW));
            files[1] = Files.newOutputStream(folder.resolve(PDF + ".part"));
            files[2] = Files.newOutputStream(folder.resolve(HEX + ".part"));
            pdf = new PdfSheets(files[1]);
        } catch (IOException | RuntimeException e) {
            for (OutputStream file : files) {
                try {
                    if (file != null) file.close();
                } catch (IOException closing) {
                    e.addSuppressed(closing);
                }
            }
            JobList.delete(folder);
            throw e;
        }
        pictureFiles = new PngSheets(folder.resolve(PICTURES), MAX_PICTURES);
        raw = files[0];
        pdfFile = files[1];
        hex = new HexListing(new OutputStreamWriter(files[2], StandardCharsets.UTF_8));
        printer = new SheetPrinter(formLines, new SheetSink() {
            @Override public void sheet(Sheet sheet) {
                pdf.sheet(sheet);
                pictureFiles.sheet(sheet);
                synchronized (Job.this) {
                    sheets++;
                    pictures = pictureFiles.files();
                }
            }

            @Override public void finish() {
                pdf.finish();
            }
        });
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
        if (drawingFailure == null) draw(() -> stream.take(buffer, 0, count));
        return null;
    }

    /** The job has ended (how: in a few words; cut: its bytes were not all taken); draws its last sheet. */
    void end(String how, boolean wasCut) {
        if (drawingFailure == null) {
            draw(() -> {
                stream.end();
                printer.finish();
            });
        }
        String failure = closeFiles();
        synchronized (this) {
            if (drawingFailure == null) drawingFailure = failure;
            end = how;
            cut = wasCut;
            ended = true;
        }
    }

    private void piece(byte[] bytes, Token token, long at) {
        hex.piece(bytes, token, at);
        if (token.effect == Effect.UNEXPLAINED) {
            synchronized (this) {
                unexplained += token.end - token.start;
            }
        }
        printer.print(token);
    }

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
        pdf.close();
    }

    /** Closes the job's files; the PDF and the listing take their names once complete. Returns a failure or null. */
    private String closeFiles() {
        String failure = null;
        for (AutoCloseable file : new AutoCloseable[] {raw, pdfFile, hex::close}) {
            try {
                file.close();
            } catch (Exception e) {
                if (failure == null) failure = "cannot write the job's files: " + e.getMessage();
            }
        }
        try {
            Files.move(folder.resolve(HEX + ".part"), folder.resolve(HEX), StandardCopyOption.ATOMIC_MOVE);
            if (drawingFailure == null && failure == null) {
                Files.move(folder.resolve(PDF + ".part"), folder.resolve(PDF), StandardCopyOption.ATOMIC_MOVE);
            }
        } catch (IOException e) {
            if (failure == null) failure = "cannot write the job's files: " + Failure.reason(e);
        }
        return failure;
    }

    synchronized boolean ended() {
        return ended;
    }

    synchronized int pictures() {
        return pictures;
    }



    synchronized boolean hasPdf() {
        return ended && drawingFailure == null;
    }

    /** One line for the log. */
    synchronized String summary() {
        return "job " + id + " from " + client + ": " + bytes + (bytes == 1 ? " byte, " : " bytes, ") + sheets
                + (sheets == 1 ? " sheet" : " sheets") + (unexplained > 0 ? ", " + unexplained + " bytes unexplained" : "")
                + "; " + end + (drawingFailure != null ? "; " + drawingFailure : "");
    }

    synchronized String json() {
        return "{\"id\":" + id + ",\"time\":" + Json.string(time) + ",\"client\":" + Json.string(client)
                + ",\"bytes\":" + bytes + ",\"sheets\":" + sheets + ",\"pictures\":" + pictures
                + ",\"unexplained\":" + unexplained + ",\"ended\":" + ended + ",\"cut\":" + cut
                + ",\"end\":" + (end == null ? "null" : Json.string(end))
                + ",\"failure\":" + (drawingFailure == null ? "null" : Json.string(drawingFailure)) + "}";
    }
}
