package zt7310.tool.serve;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.SecureRandom;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.Deque;
import java.util.Iterator;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import java.util.stream.Stream;
import zt7310.tool.common.Failure;
import zt7310.tool.reading.PrinterReader;

/**
 * The jobs the virtual printer keeps: the last `keep` of them, each in a folder of its own
 * under root, numbered in the order their first bytes came. A job is let go of, its folder
 * deleted, once `keep` newer ones have come, or once the jobs hold more than `keepBytes`
 * on disk (the oldest first), but never before it is done.
 *
 * Jobs whose bytes are all in are read by READERS threads, in the order they came in, so
 * that however many clients send at once, only that many jobs are being read at a time.
 * A job of more than SMALL bytes (megabytes of garbage take minutes) is read by a thread of
 * its own lane instead, so that it keeps no ordinary job waiting. Connections that close
 * without a byte are no jobs: they are only counted.
 */
final class JobList {
    static final int READERS = 2;
    /**
     * Pictures drawn at once, of all jobs (one job's are drawn one at a time anyway). Each
     * holds a sheet's image of some 16 MB and its glyphs while it is drawn and encoded: a
     * crowd of them drawn at once filled the heap, and the collector then took most of the
     * time. A request waits this long for its turn, then is asked to come again.
     */
    static final int DRAWERS = 2;
    private static final long DRAW_WAIT_SECONDS = 60;
    static final long SMALL = 1L << 20;
    private static final long STOP_WAIT_SECONDS = 10;

    private final Path root;
    private final GroupSync rootSync;
    private final int keep;
    private final long keepBytes;
    private final PrinterReader reader;
    private final int formLines;
    private final PrintStream log;
    private final Deque<Job> jobs = new ArrayDeque<>();
    private final ExecutorService readers = readers(READERS, "zt7310 job reader");
    private final ExecutorService largeReader = readers(1, "zt7310 large job reader");
    private final Semaphore drawers = new Semaphore(DRAWERS, true);
    private int lastId;
    private int taken;
    private int empty;
    private int refused;
    private int cut;
    /**
     * Changes to the list as the page sees it: each job's row stamps itself with the count at
     * its change, so that the page is sent only the rows changed since the count it last had.
     * The count is named by this run, as it starts again at each start.
     */
    private final AtomicLong changes = new AtomicLong();
    private final String run = Long.toHexString(new SecureRandom().nextLong() >>> 1);
    /** The count when a job was last let go of. */
    private long letGoAt;

    /**
     * The jobs kept in root by an earlier run are taken up again: those done as they were,
     * those it had not read yet are read now.
     */
    JobList(Path root, int keep, long keepBytes, PrinterReader reader, int formLines, PrintStream log) {
        this.root = root;
        this.rootSync = new GroupSync(root);
        this.keep = keep;
        this.keepBytes = keepBytes;
        this.reader = reader;
        this.formLines = formLines;
        this.log = log;
        for (Job job : kept(root, log)) {
            job.countChangesIn(changes);
            jobs.addLast(job);
            lastId = job.id;
            if (!job.done()) read(job);
        }
        letGo();
    }

    /**
     * The jobs in root's numbered folders, oldest first. A job whose figures are damaged or
     * missing is rebuilt from its raw.bin; a numbered folder that holds no job's bytes is
     * moved aside into DAMAGED, never deleted: this run did not make it. Each is logged.
     */
    private static List<Job> kept(Path root, PrintStream log) {
        List<Job> found = new ArrayList<>();
        try (Stream<Path> folders = Files.list(root)) {
            for (Path folder : (Iterable<Path>) folders::iterator) {
                String name = folder.getFileName().toString();
                if (name.startsWith(Job.NEW) || name.startsWith(GONE)) {
                    // A job's folder not yet numbered, or one let go of but not yet deleted, when the last run ended.
                    String failure = delete(folder);
                    if (failure != null) log.println("job folder " + name + ": cannot delete it: " + failure);
                    continue;
                }
                if (!name.matches("[0-9]+")) continue;
                if (!name.matches("[1-9][0-9]{0,8}") || !Files.isDirectory(folder)) {
                    setAside(root, folder, "it is not a job's folder", log);
                    continue;
                }
                int id = Integer.parseInt(name);
                try {
                    Job job = Job.load(id, folder);
                    if (job.changedSinceRead()) {
                        log.println("job " + id + ": its raw.bin changed since it was read; read again");
                    } else if (!job.done()) {
                        log.println("job " + id + ": not read before the last stop; read now");
                    }
                    found.add(job);
                } catch (IOException damaged) {
                    String why = damaged instanceof java.nio.file.NoSuchFileException ? "no " + Job.RAW : damaged.getMessage();
                    if (Files.isRegularFile(folder.resolve(Job.RAW))) {
                        try {
                            found.add(Job.rebuilt(id, folder, why));
                            log.println("job " + id + ": " + why + "; rebuilt from " + Job.RAW + ", and read again");
                            continue;
                        } catch (IOException e) {
                            why = Failure.reason(e);
                        }
                    }
                    setAside(root, folder, why, log);
                }
            }
        } catch (IOException e) {
            throw zt7310.tool.common.ToolError.unusable("cannot read the jobs in " + root + ": " + Failure.reason(e));
        }
        found.sort(Comparator.comparingInt(job -> job.id));
        return found;
    }

    static final String DAMAGED = "damaged";

    /** Moves a folder that holds no job it can show into DAMAGED, under a name not taken there. */
    private static void setAside(Path root, Path folder, String why, PrintStream log) {
        String name = folder.getFileName().toString();
        try {
            Path aside = Files.createDirectories(root.resolve(DAMAGED));
            Path target = aside.resolve(name);
            for (int n = 2; Files.exists(target, java.nio.file.LinkOption.NOFOLLOW_LINKS); n++) target = aside.resolve(name + "-" + n);
            Files.move(folder, target);
            log.println("job folder " + name + ": " + why + "; moved to " + root.relativize(target));
        } catch (IOException e) {
            log.println("job folder " + name + ": " + why + "; left where it is: cannot move it aside: " + Failure.reason(e));
        }
    }

    /** A new job from client, whose first bytes have come; the oldest done jobs beyond the number kept go. */
    synchronized Job start(String client) throws IOException {
        int id = lastId + 1;
        Job job = Job.start(id, client, root.resolve(Integer.toString(id)));
        lastId = id;
        taken++;
        job.countChangesIn(changes);
        jobs.addLast(job);
        log.println("job " + id + " from " + client + ": coming in");
        letGo();
        return job;
    }

    /** A connection closed without a byte. */
    synchronized void emptyConnection() {
        empty++;
    }

    /** A connection reset as no job could be kept for it. */
    synchronized void refused() {
        refused++;
    }

    /**
     * All of the job is in: its figures are written and synced, then it is read when a
     * reader is free. Returns why its figures cannot be kept, or null.
     */
    String received(Job job, String how, boolean wasCut) {
        String failure = job.received(how, wasCut, rootSync);
        if (failure != null) {
            log.println("job " + job.id + ": " + failure);
            job.cutAfter(failure);
        }
        if (failure != null || wasCut) {
            synchronized (this) {
                cut++;
            }
        }
        read(job);
        return failure;
    }

    /**
     * The disk has room again: the figures that could not be written are written, and the
     * jobs whose reading or preview failed are read again.
     */
    void roomAgain() {
        for (Job job : snapshot()) {
            if (!job.saveAgain()) log.println("job " + job.id + ": its figures still cannot be written");
            if (job.readAgainAfterFailure()) read(job);
        }
    }

    private synchronized List<Job> snapshot() {
        return new ArrayList<>(jobs);
    }

    private static ExecutorService readers(int count, String name) {
        return Executors.newFixedThreadPool(count, runnable -> {
            Thread thread = new Thread(runnable, name);
            thread.setDaemon(true);
            return thread;
        });
    }

    private void read(Job job) {
        try {
            (job.bytes() > SMALL ? largeReader : readers).execute(() -> {
                try {
                    job.done(JobReading.read(job.folder, reader, formLines));
                } catch (IOException e) {
                    job.failed(Job.READING_FAILED + Failure.reason(e));
                } catch (RuntimeException e) {
                    job.failed("cannot read the job (a fault of the reader): " + e);
                }
                log.println(job.summary());
                letGo();
            });
        } catch (java.util.concurrent.RejectedExecutionException e) {
            // Stopping: the job is read at the next start if its folder is kept.
        }
    }

    /**
     * Lets go of the jobs older than the last `keep` that are done and saved; one not yet
     * done, or whose folder is being written, goes when it is. Its folder first leaves the
     * numbered ones at once, by a rename, then is deleted; a folder that cannot be is logged
     * and tried again at the next call.
     */
    synchronized void letGo() {
        for (Iterator<Path> again = undeleted.iterator(); again.hasNext();) {
            if (delete(again.next()) == null) again.remove();
        }
        int beyond = jobs.size() - keep;
        long held = 0;
        for (Job job : jobs) held += job.diskBytes();
        for (Iterator<Job> older = jobs.iterator(); (beyond > 0 || held > keepBytes) && older.hasNext(); beyond--) {
            Job job = older.next();
            if (job.letGo()) {
                older.remove();
                letGoAt = changes.incrementAndGet();
                held -= job.diskBytes();
                Path gone = job.folder.resolveSibling(GONE + job.id);
                String failure;
                try {
                    Files.move(job.folder, gone, java.nio.file.StandardCopyOption.ATOMIC_MOVE);
                    failure = delete(gone);
                } catch (IOException | RuntimeException e) {
                    gone = job.folder;
                    failure = e instanceof IOException ? Failure.reason((IOException) e) : e.toString();
                }
                if (failure != null) {
                    log.println("job " + job.id + ": its folder cannot be deleted yet (" + failure + "); tried again");
                    undeleted.add(gone);
                }
            }
        }
    }

    /** Where a job's folder goes, out of the numbered ones, while it is deleted. */
    static final String GONE = ".gone-";
    private final List<Path> undeleted = new ArrayList<>();

    synchronized Job find(int id) {
        for (Job job : jobs) {
            if (job.id == id) return job;
        }
        return null;
    }

    /** Why job id is not there, in a sentence. */
    synchronized String missing(int id) {
        if (id < 1) return "no job " + id + ": jobs are numbered from 1";
        if (id > lastId) return "no job " + id + ": the last job taken is " + (lastId == 0 ? "none" : lastId);
        if (jobs.isEmpty() || id < jobs.peekFirst().id) return "job " + id + " is no longer kept: the last " + keep + " are kept";
        return "no job " + id;
    }

    synchronized int taken() {
        return taken;
    }

    /** The figures for monitoring, in the Prometheus text format. */
    synchronized String metrics(Disk.State disk, boolean intakeFull) {
        int waiting = 0;
        int stalled = 0;
        for (Job job : jobs) {
            if (!job.done()) waiting++;
            if (job.stalled()) stalled++;
        }
        StringBuilder text = new StringBuilder();
        metric(text, "zt7310_serve_jobs_taken_total", "counter", "Jobs taken since the start.", taken);
        metric(text, "zt7310_serve_jobs_cut_total", "counter", "Jobs cut since the start (their senders saw a reset).", cut);
        metric(text, "zt7310_serve_connections_refused_total", "counter", "Connections reset as no job could be kept for them.", refused);
        metric(text, "zt7310_serve_connections_empty_total", "counter", "Connections that ended without a byte.", empty);
        metric(text, "zt7310_serve_jobs_kept", "gauge", "Jobs kept.", jobs.size());
        metric(text, "zt7310_serve_jobs_backlog", "gauge", "Jobs kept that are coming in or being read.", waiting);
        metric(text, "zt7310_serve_jobs_stalled", "gauge", "Jobs coming in whose senders have sent nothing for "
                + Job.STALLED_SECONDS + " s or more.", stalled);
        metric(text, "zt7310_serve_disk_free_bytes", "gauge", "Bytes free on the disk of the jobs.", disk.free());
        metric(text, "zt7310_serve_disk_full", "gauge", "1 while no job is taken for want of room.", disk.full() == null ? 0 : 1);
        metric(text, "zt7310_serve_intake_full", "gauge", "1 while no job is taken as every intake slot is held.", intakeFull ? 1 : 0);
        return text.toString();
    }

    private static void metric(StringBuilder text, String name, String type, String help, long value) {
        text.append("# HELP ").append(name).append(' ').append(help).append('\n');
        text.append("# TYPE ").append(name).append(' ').append(type).append('\n');
        text.append(name).append(' ').append(value).append('\n');
    }

    /** Draws the picture of a sheet of a job that is done, unless drawn already; says why it cannot be, else null. */
    String drawPicture(Job job, int sheet) throws IOException {
        if (!job.done()) return "job " + job.id + " has not been read yet: its sheets come when it has";
        if (sheet < 1 || sheet > job.sheets()) {
            return "no sheet " + sheet + " in job " + job.id + " (its sheets are "
                    + (job.sheets() == 1 ? "1" : "1 to " + job.sheets()) + ")";
        }
        if (sheet > job.pictures()) {
            return job.pictures() == 0 ? "job " + job.id + " has no pictures: its preview failed"
                    : "sheet " + sheet + " of job " + job.id + " is in its PDF only: pictures are drawn of the first "
                            + Job.MAX_PICTURES;
        }
        if (!job.beginWriting()) return missing(job.id);
        try {
            return drawPictureOf(job, sheet);
        } finally {
            job.endWriting();
            letGo();
        }
    }

    private String drawPictureOf(Job job, int sheet) throws IOException {
        synchronized (job.drawing) {
            if (Files.exists(SheetPictures.file(job.folder, sheet))) return null;
            try {
                if (!drawers.tryAcquire(DRAW_WAIT_SECONDS, TimeUnit.SECONDS)) {
                    throw new Busy("the printer is busy drawing other pictures: ask again in a moment");
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new Busy("the printer is stopping");
            }
            try {
                if (!SheetPictures.draw(job.folder, sheet, reader, formLines)) {
                    return "no sheet " + sheet + " in job " + job.id + " when it was read again";
                }
            } finally {
                drawers.release();
            }
        }
        job.measure();
        return null;
    }

    /** No picture can be drawn now: others are being drawn (or the printer stops). */
    static final class Busy extends IOException {
        private static final long serialVersionUID = 1L;

        Busy(String message) {
            super(message);
        }
    }

    synchronized int refusedCount() {
        return refused;
    }

    synchronized int cutCount() {
        return cut;
    }

    /**
     * The list: the numbers since the start of jobs taken, cut and refused and of empty
     * connections, the state of the disk (full: null while jobs are taken, else why not), and
     * the jobs kept, oldest first. since: the "changes" of an earlier answer, or null. Given
     * one of this run, only the rows changed since are sent ("whole": false), with the jobs
     * coming in (their silence grows), and the numbers of all jobs kept ("kept") when one
     * was let go of meanwhile; else all of them ("whole": true).
     */
    synchronized String json(Disk.State disk, String since) {
        long from = sinceCount(since);
        long now = changes.get();
        boolean whole = from < 0 || from > now;
        StringBuilder json = new StringBuilder("{\"taken\":").append(taken).append(",\"empty\":").append(empty)
                .append(",\"cut\":").append(cut).append(",\"refused\":").append(refused)
                .append(",\"free\":").append(disk.free()).append(",\"full\":").append(disk.full() == null ? "null" : Json.string(disk.full()))
                .append(",\"changes\":").append(Json.string(run + "-" + now)).append(",\"whole\":").append(whole);
        if (!whole && letGoAt > from) {
            json.append(",\"kept\":[");
            String comma = "";
            for (Job job : jobs) {
                json.append(comma).append(job.id);
                comma = ",";
            }
            json.append(']');
        }
        json.append(",\"jobs\":[");
        String comma = "";
        for (Job job : jobs) {
            if (!whole && job.changed() <= from && job.state() != Job.State.COMING_IN) continue;
            json.append(comma).append(job.json());
            comma = ",";
        }
        return json.append("]}").toString();
    }

    /** The count in since when it is of this run; else -1. */
    private long sinceCount(String since) {
        if (since == null || !since.startsWith(run + "-")) return -1;
        try {
            return Long.parseLong(since.substring(run.length() + 1));
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /** Reads the jobs that are in, bounded in time; those not read by then are read at the next start. */
    void stop() throws InterruptedException {
        readers.shutdown();
        largeReader.shutdown();
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(STOP_WAIT_SECONDS);
        for (ExecutorService lane : new ExecutorService[] {readers, largeReader}) {
            if (!lane.awaitTermination(Math.max(0, deadline - System.nanoTime()), TimeUnit.NANOSECONDS)) lane.shutdownNow();
        }
    }

    /**
     * Deletes a folder and what it holds; what cannot be deleted is left. Returns why not all
     * of it could be, or null; never throws.
     */
    static String delete(Path folder) {
        List<Path> files;
        try (Stream<Path> walk = Files.walk(folder)) {
            files = walk.sorted(Comparator.reverseOrder()).toList();
        } catch (java.nio.file.NoSuchFileException e) {
            return null;
        } catch (IOException e) {
            return Failure.reason(e);
        } catch (java.io.UncheckedIOException e) {
            return Failure.reason(e.getCause());
        }
        String failure = null;
        for (Path file : files) {
            try {
                Files.deleteIfExists(file);
            } catch (IOException e) {
                if (failure == null) failure = Failure.reason(e);
            }
        }
        return failure;
    }
}
