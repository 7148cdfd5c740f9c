package zt7310.tool.serve;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.Reader;
import java.io.Writer;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.time.LocalDateTime;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.util.Properties;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import java.util.stream.Stream;
import zt7310.tool.common.Failure;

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
    /** A job coming in whose sender has sent nothing for this long is shown as stalled. */
    static final long STALLED_SECONDS = 5;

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
    /** The figures last written are not these: writing them failed (a full disk), and is tried again. */
    private boolean unsaved;
    /** What its folder holds on disk, as last measured. */
    private long diskBytes;
    /** Writers of its folder at work (its figures, a picture); and whether it was let go of. */
    private int writing;
    private boolean gone;
    /** Kept by an earlier run, which read it, and its raw.bin is not the size it read. */
    private boolean changedSinceRead;
    /** When its last bytes came (System.nanoTime). */
    private long lastBytes = System.nanoTime();
    /** The list's count of changes, and its value at the job's last change that the list shows. */
    private AtomicLong changes;
    private long changed;

    private Job(int id, String time, String client, Path folder, State state) {
        this.id = id;
        this.time = time;
        this.client = client;
        this.folder = folder;
        this.state = state;
    }

    /**
     * A job whose first bytes have just come from client; its folder is made, with its
     * figures in it, under a name of NEW's that no start takes for a job, then given its
     * number: a process killed meanwhile leaves no numbered folder without figures.
     */
    static Job start(int id, String client, Path folder) throws IOException {
        Path fresh = folder.resolveSibling(NEW + id);
        if (Files.exists(fresh, java.nio.file.LinkOption.NOFOLLOW_LINKS)) JobList.delete(fresh);
        Files.createDirectory(fresh);
        Job job = new Job(id, LocalDateTime.now().format(TIME), client, folder, State.COMING_IN);
        try {
            // Not synced: nothing is confirmed yet. Should the power go before its end, the folder may be lost.
            job.saveIn(fresh, false);
            Files.move(fresh, folder, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            JobList.delete(fresh);
            throw e;
        }
        return job;
    }

    /** Where a job's folder is made before it has its number. */
    static final String NEW = ".new-";

    /**
     * Whether the job may be let go of now: done, with nothing being written to its folder;
     * if so, nothing writes to it from now on.
     */
    synchronized boolean letGo() {
        if (state != State.DONE || writing > 0) return false;
        gone = true;
        return true;
    }

    /** Before writing to the folder: false once the job is let go of, when nothing may be. */
    synchronized boolean beginWriting() {
        if (gone) return false;
        writing++;
        return true;
    }

    synchronized void endWriting() {
        writing--;
    }

    synchronized void took(int count) {
        bytes += count;
        lastBytes = System.nanoTime();
        noteChange();
    }

    /**
     * All of the job is in (how: in a few words; cut: its bytes were not all taken); it waits
     * to be read. Returns a failure to write its figures, or null. jobsFolder: the sync of
     * the folder of the jobs, shared with the jobs ending meanwhile.
     */
    String received(String how, boolean wasCut, GroupSync jobsFolder) {
        synchronized (this) {
            end = how;
            cut = wasCut;
            state = State.WAITING;
            noteChange();
        }
        try {
            save();
            // The job's own folder is new in the folder of the jobs.
            jobsFolder.sync();
            return null;
        } catch (IOException e) {
            return "cannot write the job's figures: " + Failure.reason(e);
        }
    }

    /** Its bytes were all taken, but its figures cannot be kept: it is cut, and its sender told so. */
    synchronized void cutAfter(String reason) {
        if (!cut) end = "cut as its figures cannot be kept: " + reason;
        cut = true;
        noteChange();
    }

    /** Its reading or its preview failed, for want of room or another fault of the disk's: it is read again. */
    synchronized boolean readAgainAfterFailure() {
        if (gone || state != State.DONE || failure == null
                || !(failure.startsWith(READING_FAILED) || failure.startsWith(JobReading.PREVIEW_FAILED))) return false;
        failure = null;
        state = State.WAITING;
        noteChange();
        return true;
    }

    static final String READING_FAILED = "cannot read the job: ";

    /** Writes the figures again if writing them failed; says whether they are written now. */
    boolean saveAgain() {
        synchronized (this) {
            if (!unsaved) return true;
        }
        try {
            save();
            return true;
        } catch (IOException e) {
            return false;
        }
    }

    /** The job has been read: its figures are kept, and written to its folder. */
    void done(JobReading.Result result) throws IOException {
        synchronized (this) {
            sheets = result.sheets();
            unexplained = result.unexplained();
            failure = result.failure();
            state = State.DONE;
            noteChange();
        }
        measure();
        save();
    }

    /** Measures what the folder holds, after a file was added to it. */
    void measure() {
        long total = 0;
        try (Stream<Path> files = Files.list(folder)) {
            for (Path file : (Iterable<Path>) files::iterator) {
                try {
                    total += Files.size(file);
                } catch (IOException e) {
                    // Gone meanwhile.
                }
            }
        } catch (IOException e) {
            return;
        }
        synchronized (this) {
            diskBytes = total;
        }
    }

    /** What the job holds on disk: its files once read, its bytes while they come. */
    synchronized long diskBytes() {
        return state == State.DONE ? Math.max(diskBytes, bytes) : bytes;
    }

    synchronized boolean cut() {
        return cut;
    }

    /** Reading the job failed: its bytes stay, its other files may be missing. */
    void failed(String reason) {
        synchronized (this) {
            failure = reason;
            state = State.DONE;
            noteChange();
        }
        try {
            save();
        } catch (IOException e) {
            // Shown with the job for now; written when the disk has room, or read again at the next start.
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

    /** Counts the job's changes in changes, the list's count, from now on; this is one. */
    synchronized void countChangesIn(AtomicLong changes) {
        this.changes = changes;
        noteChange();
    }

    private void noteChange() {
        if (changes != null) changed = changes.incrementAndGet();
    }

    /** The list's count of changes at the job's last change. */
    synchronized long changed() {
        return changed;
    }

    /** Seconds since its sender's last bytes while it comes in; 0 once it is all in. */
    private long silentSeconds() {
        return state == State.COMING_IN ? TimeUnit.NANOSECONDS.toSeconds(System.nanoTime() - lastBytes) : 0;
    }

    /** Coming in, with nothing from its sender for STALLED_SECONDS or more. */
    synchronized boolean stalled() {
        return silentSeconds() >= STALLED_SECONDS;
    }

    synchronized String json() {
        String shownEnd = state == State.COMING_IN ? null : end;
        return "{\"id\":" + id + ",\"time\":" + Json.string(time) + ",\"client\":" + Json.string(client)
                + ",\"bytes\":" + bytes + ",\"sheets\":" + sheets + ",\"pictures\":" + pictures()
                + ",\"unexplained\":" + unexplained + ",\"state\":" + Json.string(state.shown)
                + ",\"ended\":" + (state == State.DONE) + ",\"cut\":" + cut
                + ",\"end\":" + (shownEnd == null ? "null" : Json.string(shownEnd))
                + ",\"failure\":" + (failure == null ? "null" : Json.string(failure))
                + ",\"stalled\":" + stalled() + ",\"silent\":" + silentSeconds() + "}";
    }

    /**
     * Writes the figures to the folder, replacing those there at once, and syncs them: a
     * sender is told its job is taken only once they are on disk.
     */
    private void save() throws IOException {
        if (!beginWriting()) return;
        try {
            saveIn(folder, true);
        } finally {
            endWriting();
        }
    }

    private void saveIn(Path folder, boolean synced) throws IOException {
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
            unsaved = true;
        }
        ByteArrayOutputStream text = new ByteArrayOutputStream();
        try (Writer out = new java.io.OutputStreamWriter(text, StandardCharsets.UTF_8)) {
            figures.store(out, null);
        }
        Path part = folder.resolve(FIGURES + ".part");
        try {
            try (FileChannel out = FileChannel.open(part, StandardOpenOption.CREATE, StandardOpenOption.TRUNCATE_EXISTING,
                    StandardOpenOption.WRITE)) {
                ByteBuffer bytes = ByteBuffer.wrap(text.toByteArray());
                while (bytes.hasRemaining()) out.write(bytes);
                if (synced) Durable.file(out);
            }
            Files.move(part, folder.resolve(FIGURES), StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            if (synced) Durable.folder(folder);
        } catch (IOException e) {
            Files.deleteIfExists(part);
            throw e;
        }
        synchronized (this) {
            if (figures.getProperty("state").equals(state.name())) unsaved = false;
        }
    }

    /**
     * The job kept in folder by an earlier run, from its figures: done; or waiting to be read
     * again, when that run stopped before it had read it, or when its bytes are not those it
     * read; or, when it was still coming in then, cut there. Its size is that of its raw.bin.
     * Throws, saying why, when its figures cannot be read or its bytes are missing.
     */
    static Job load(int id, Path folder) throws IOException {
        Properties figures = new Properties();
        try (Reader in = Files.newBufferedReader(folder.resolve(FIGURES), StandardCharsets.UTF_8)) {
            figures.load(in);
        } catch (IOException | IllegalArgumentException e) {
            throw new IOException(FIGURES + " cannot be read: " + reason(e));
        }
        long size = Files.size(folder.resolve(RAW));
        try {
            if (!Integer.toString(id).equals(figures.getProperty("id"))) {
                throw new IllegalArgumentException("it is that of job " + figures.getProperty("id"));
            }
            State state = State.valueOf(String.valueOf(figures.getProperty("state")));
            boolean changed = state == State.DONE && size != Long.parseLong(String.valueOf(figures.getProperty("bytes")));
            boolean done = state == State.DONE && !changed;
            Job job = new Job(id, figures.getProperty("time", ""), figures.getProperty("client", ""), folder,
                    done ? State.DONE : State.WAITING);
            job.bytes = size;
            job.changedSinceRead = changed;
            job.end = figures.getProperty("end");
            job.cut = Boolean.parseBoolean(figures.getProperty("cut"));
            if (state == State.COMING_IN) {
                job.end = "cut when the printer stopped";
                job.cut = true;
            }
            if (done) {
                job.sheets = Integer.parseInt(figures.getProperty("sheets"));
                job.unexplained = Long.parseLong(figures.getProperty("unexplained"));
                job.failure = figures.getProperty("failure");
                job.measure();
            }
            return job;
        } catch (IllegalArgumentException e) {
            throw new IOException(FIGURES + " is damaged: " + reason(e));
        }
    }

    /** Whether a job kept by an earlier run changed since it was read: its figures are not those of its raw.bin. */
    synchronized boolean changedSinceRead() {
        return changedSinceRead;
    }

    /**
     * A job whose figures were lost or damaged (why), made again from its raw.bin: its time is
     * the file's, its client unknown; it is read again.
     */
    static Job rebuilt(int id, Path folder, String why) throws IOException {
        Path raw = folder.resolve(RAW);
        String time = LocalDateTime.ofInstant(Files.getLastModifiedTime(raw).toInstant(), ZoneId.systemDefault()).format(TIME);
        Job job = new Job(id, time, "", folder, State.WAITING);
        job.bytes = Files.size(raw);
        job.end = "rebuilt from raw.bin: " + why;
        return job;
    }

    private static String reason(Exception e) {
        if (e instanceof IOException) return Failure.reason((IOException) e);
        return e.getMessage() == null ? e.toString() : e.getMessage();
    }
}
