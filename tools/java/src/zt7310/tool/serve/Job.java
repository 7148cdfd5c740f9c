package zt7310.tool.serve;

import java.io.IOException;
import java.io.Reader;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;
import java.util.Properties;

/**
 * One job taken by the virtual printer, in a folder of its own: its raw bytes, then, once
 * they are all in and read, its PDF, its annotated hex and the figures below, which are
 * all it holds in memory. The figures are also written to the folder (job.properties), so
 * that a printer keeping its jobs in a data folder finds them again at its next start.
 *
 * A job is first coming in (its connection's thread counts its bytes), then waiting to be
 * read, then done. The web page's threads read its figures meanwhile.
 */
final class Job {
    static final String RAW = "raw.bin";
    static final String PDF = "job.pdf";
    static final String HEX = "hex.txt";
    static final String FIGURES = "job.properties";
    /** Sheets that can be drawn as pictures; the PDF holds them all. */
    static final int MAX_PICTURES = 100;
    private static final DateTimeFormatter TIME = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss");

    enum State {
        COMING_IN("coming in"), WAITING("being read"), DONE("done");

        /** As the page shows it. */
        final String shown;

        State(String shown) {
            this.shown = shown;
        }
    }

    final int id;
    final String time;
    final String client;
    final Path folder;
    /** Held while one of the job's pictures is drawn: one at a time. */
    final Object drawing = new Object();

    private State state;
    private long bytes;
    private long unexplained;
    private int sheets;
    private String end;
    private boolean cut;
    private String failure;

    private Job(int id, String time, String client, Path folder, State state) {
        this.id = id;
        this.time = time;
        this.client = client;
        this.folder = folder;
        this.state = state;
    }

    /** A job whose first bytes have just come from client; its folder is made. */
    static Job start(int id, String client, Path folder) throws IOException {
        Files.createDirectory(folder);
        Job job = new Job(id, LocalDateTime.now().format(TIME), client, folder, State.COMING_IN);
        job.save();
        return job;
    }

    synchronized void took(int count) {
        bytes += count;
    }

    /**
     * All of the job is in (how: in a few words; cut: its bytes were not all taken); it waits
     * to be read. Returns a failure to write its figures, or null.
     */
    String received(String how, boolean wasCut) {
        synchronized (this) {
            end = how;
            cut = wasCut;
            state = State.WAITING;
        }
        try {
            save();
            return null;
        } catch (IOException e) {
            return "cannot write the job's figures: " + zt7310.tool.common.Failure.reason(e);
        }
    }

    /** The job has been read: its figures are kept, and written to its folder. */
    void done(JobReading.Result result) throws IOException {
        synchronized (this) {
            sheets = result.sheets();
            unexplained = result.unexplained();
            failure = result.failure();
            state = State.DONE;
        }
        save();
    }

    /** Reading the job failed: its bytes stay, its other files may be missing. */
    void failed(String reason) {
        synchronized (this) {
            failure = reason;
            state = State.DONE;
        }
        try {
            save();
        } catch (IOException e) {
            // Shown with the job for now; read again at the next start.
        }
    }

    synchronized long bytes() {
        return bytes;
    }

    synchronized State state() {
        return state;
    }

    synchronized boolean done() {
        return state == State.DONE;
    }

    /** Sheets that can be asked for as pictures. */
    synchronized int pictures() {
        return state == State.DONE && failure == null ? Math.min(sheets, MAX_PICTURES) : 0;
    }

    synchronized int sheets() {
        return sheets;
    }

    synchronized boolean hasPdf() {
        return state == State.DONE && failure == null;
    }

    /** One line for the log. */
    synchronized String summary() {
        return "job " + id + " from " + client + ": " + bytes + (bytes == 1 ? " byte, " : " bytes, ") + sheets
                + (sheets == 1 ? " sheet" : " sheets") + (unexplained > 0 ? ", " + unexplained + " bytes unexplained" : "")
                + "; " + end + (failure != null ? "; " + failure : "");
    }

    synchronized String json() {
        String shownEnd = state == State.COMING_IN ? null : end;
        return "{\"id\":" + id + ",\"time\":" + Json.string(time) + ",\"client\":" + Json.string(client)
                + ",\"bytes\":" + bytes + ",\"sheets\":" + sheets + ",\"pictures\":" + pictures()
                + ",\"unexplained\":" + unexplained + ",\"state\":" + Json.string(state.shown)
                + ",\"ended\":" + (state == State.DONE) + ",\"cut\":" + cut
                + ",\"end\":" + (shownEnd == null ? "null" : Json.string(shownEnd))
                + ",\"failure\":" + (failure == null ? "null" : Json.string(failure)) + "}";
    }

    /** Writes the figures of a job that is done to its folder, replacing those there at once. */
    private void save() throws IOException {
        Properties figures = new Properties();
        synchronized (this) {
            figures.setProperty("id", Integer.toString(id));
            figures.setProperty("time", time);
            figures.setProperty("client", client);
            figures.setProperty("bytes", Long.toString(bytes));
            figures.setProperty("sheets", Integer.toString(sheets));
            figures.setProperty("unexplained", Long.toString(unexplained));
            figures.setProperty("state", state.name());
            if (end != null) figures.setProperty("end", end);
            figures.setProperty("cut", Boolean.toString(cut));
            if (failure != null) figures.setProperty("failure", failure);
        }
        Path part = folder.resolve(FIGURES + ".part");
        try (Writer out = Files.newBufferedWriter(part, StandardCharsets.UTF_8)) {
            figures.store(out, null);
        }
        Files.move(part, folder.resolve(FIGURES), StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
    }

    /**
     * The job kept in folder by an earlier run, from its figures: done; or waiting to be read
     * again, when that run stopped before it had read it; or, when it was still coming in
     * then, cut there. Null when the folder holds no figures that can be read.
     */
    static Job load(int id, Path folder) {
        Properties figures = new Properties();
        try (Reader in = Files.newBufferedReader(folder.resolve(FIGURES), StandardCharsets.UTF_8)) {
            figures.load(in);
            if (!Integer.toString(id).equals(figures.getProperty("id"))) return null;
            State state = State.valueOf(figures.getProperty("state"));
            Job job = new Job(id, figures.getProperty("time", ""), figures.getProperty("client", ""), folder,
                    state == State.DONE ? State.DONE : State.WAITING);
            job.end = figures.getProperty("end");
            job.cut = Boolean.parseBoolean(figures.getProperty("cut"));
            if (state == State.COMING_IN) {
                job.end = "cut when the printer stopped";
                job.cut = true;
            }
            if (state == State.DONE) {
                job.bytes = Long.parseLong(figures.getProperty("bytes"));
                job.sheets = Integer.parseInt(figures.getProperty("sheets"));
                job.unexplained = Long.parseLong(figures.getProperty("unexplained"));
                job.failure = figures.getProperty("failure");
            } else {
                job.bytes = Files.size(folder.resolve(RAW));
            }
            return job;
        } catch (IOException | RuntimeException e) {
            return null;
        }
    }
}
