package com.vemo.qz.qzm.ui.device;

import java.io.Closeable;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.channels.OverlappingFileLockException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A journal of print jobs, kept by a {@link Zt7310LinePort} (see
 * {@link Zt7310LinePort#journal(Path)}): a file of JSON Lines, appended to and never
 * rewritten. Each job writes a line as it starts, synced to the disk before its first byte
 * goes to the printer, and a line as it ends, synced before {@code close} answers:
 *
 * <pre>
 * {"job":3,"event":"start","time":"2026-03-08T09:14:02.120Z","line":"print queue passbook"}
 * {"job":3,"event":"end","time":"2026-03-08T09:14:04.871Z","outcome":"delivered","reason":null,"sent":212,"taken":212,"sha256":"9f2c...","spoolerJob":41}
 * </pre>
 *
 * <p>So after a crash or a power loss, a job with a start and no end reads as unknown:
 * some of it may be on paper. Jobs are numbered from 1 in each journal. One port writes a
 * journal at a time; {@link #read(Path)} reads one for people and programs.
 *
 * <p>An interrupt of the writing thread does not close the journal: it is written with
 * plain file writes, which an interrupt does not stop. A last line cut short by a power
 * loss is ended when the journal is opened again, so that the next record starts on a
 * line of its own.
 */
public final class Zt7310Journal implements Closeable {
    private final Path file;
    // Written through the file, not its channel: an interrupt closes a channel for good.
    private RandomAccessFile out;
    private FileLock lock;
    // Past this size the file is set aside (FILE.1, FILE.2, ...) and a new one begins.
    private final long maxBytes;
    private long lastJob;
    // The SHA-256 of the last line, which the next record names (hex); null in a new file.
    private String lastLine;
    // The jobs' bytes, appended as they go to the printer to one file a generation
    // (JOURNAL.jobs/from-N.prn, from job N on); null until the first job, or once it failed.
    private FileOutputStream jobBytes;
    private String bytesName;
    private long bytesLength;

    private Zt7310Journal(Path file, RandomAccessFile out, FileLock lock, long maxBytes, long lastJob, String lastLine) {
        this.file = file;
        this.out = out;
        this.lock = lock;
        this.maxBytes = maxBytes;
        this.lastJob = lastJob;
        this.lastLine = lastLine;
    }

    /**
     * Opens a journal for writing, made when missing; its jobs go on from its last number.
     *
     * @param file the journal
     * @return the journal, held for this process until closed
     * @throws IOException if it cannot be read, made or written, or another port holds it
     */
    public static Zt7310Journal open(Path file) throws IOException {
        return open(file, Long.MAX_VALUE);
    }

    /**
     * Opens a journal for writing that is set aside once it reaches a size: a job that
     * starts past it first renames the file to the next of {@code FILE.1}, {@code FILE.2},
     * ... and begins a new one, whose first record names the last line of the one set aside,
     * so the chain goes on. {@link #read(Path)} and {@link #verify(Path)} take the whole set.
     *
     * @param file the journal
     * @param maxBytes the size past which the file is set aside, from 4096
     * @return the journal, held for this process until closed
     * @throws IOException if it cannot be read, made or written, or another port holds it
     * @throws IllegalArgumentException if maxBytes is below 4096
     */
    public static Zt7310Journal open(Path file, long maxBytes) throws IOException {
        if (maxBytes < 4096) {
            throw new IllegalArgumentException("a journal file holds at least 4096 bytes, not " + maxBytes);
        }
        long last = 0;
        for (Entry entry : read(file)) {
            last = Math.max(last, entry.job());
        }
        Held held = openLocked(file);
        RandomAccessFile out = held.out;
        FileLock lock = held.lock;
        String lastLine;
        try {
            endCutLine(out);
            List<Path> set = files(file);
            lastLine = null;
            for (int i = set.size() - 1; i >= 0 && lastLine == null; i--) {
                lastLine = lastLineHash(set.get(i));
            }
        } catch (IOException e) {
            lock.release();
            out.close();
            throw e;
        }
        return new Zt7310Journal(file, out, lock, maxBytes, last, lastLine);
    }

    /** A journal file open for writing, and this process's lock on it. */
    private static final class Held {
        final RandomAccessFile out;
        final FileLock lock;

        Held(RandomAccessFile out, FileLock lock) {
            this.out = out;
            this.lock = lock;
        }
    }

    // The file, made when missing, with this process's lock on it.
    private static Held openLocked(Path file) throws IOException {
        boolean made = !Files.exists(file);
        // Made through the channel first, for the system's reason in a NIO exception
        // (a missing folder, no permission) rather than a bare FileNotFoundException.
        Files.newByteChannel(file, StandardOpenOption.CREATE, StandardOpenOption.WRITE).close();
        RandomAccessFile out = new RandomAccessFile(file.toFile(), "rw");
        FileLock lock;
        try {
            lock = out.getChannel().tryLock();
        } catch (OverlappingFileLockException e) {
            lock = null;
        } catch (IOException e) {
            out.close();
            throw e;
        }
        if (lock == null) {
            out.close();
            throw new IOException(file + ": the journal is in use by another port");
        }
        if (made) {
            syncFolder(file);
        }
        return new Held(out, lock);
    }

    /**
     * The files of a journal's set, oldest first: those set aside ({@code FILE.1},
     * {@code FILE.2}, ...), then the file itself when it is there.
     *
     * @param file the journal
     * @return the paths
     * @throws IOException if its folder cannot be listed
     */
    public static List<Path> files(Path file) throws IOException {
        Path folder = file.toAbsolutePath().getParent();
        String name = file.getFileName().toString();
        List<long[]> numbered = new ArrayList<>();
        if (folder != null && Files.isDirectory(folder)) {
            try (java.util.stream.Stream<Path> siblings = Files.list(folder)) {
                for (Path sibling : (Iterable<Path>) siblings::iterator) {
                    String other = sibling.getFileName().toString();
                    String rest = other.startsWith(name + ".") ? other.substring(name.length() + 1) : "";
                    if (!rest.isEmpty() && rest.length() <= 9 && rest.chars().allMatch(c -> c >= '0' && c <= '9')) {
                        numbered.add(new long[] {Long.parseLong(rest)});
                    }
                }
            }
        }
        numbered.sort((a, b) -> Long.compare(a[0], b[0]));
        List<Path> set = new ArrayList<>();
        for (long[] number : numbered) {
            set.add(file.resolveSibling(name + "." + number[0]));
        }
        if (Files.exists(file)) {
            set.add(file);
        }
        return set;
    }

    // Sets the full file aside under the next number and begins a new one, held as before.
    private void rotate() throws IOException {
        List<Path> set = files(file);
        long next = 1;
        String name = file.getFileName().toString();
        for (Path part : set) {
            String other = part.getFileName().toString();
            if (!other.equals(name)) {
                next = Math.max(next, Long.parseLong(other.substring(name.length() + 1)) + 1);
            }
        }
        lock.release();
        out.close();
        Files.move(file, file.resolveSibling(name + "." + next));
        Held held = openLocked(file);
        out = held.out;
        lock = held.lock;
    }

    /** The SHA-256 of the file's last line, or null when it has none. */
    private static String lastLineHash(Path file) throws IOException {
        byte[] bytes = Files.readAllBytes(file);
        int end = bytes.length;
        while (end > 0 && bytes[end - 1] == '\n') {
            end--;
        }
        if (end == 0) {
            return null;
        }
        int start = end;
        while (start > 0 && bytes[start - 1] != '\n') {
            start--;
        }
        return sha256(bytes, start, end - start);
    }

    static String sha256(byte[] bytes, int offset, int length) {
        MessageDigest digest;
        try {
            digest = MessageDigest.getInstance("SHA-256");
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every Java runtime has SHA-256", e);
        }
        digest.update(bytes, offset, length);
        StringBuilder hex = new StringBuilder(64);
        for (byte b : digest.digest()) {
            hex.append(Character.forDigit((b >> 4) & 0xF, 16)).append(Character.forDigit(b & 0xF, 16));
        }
        return hex.toString();
    }

    /** A generation of the jobs' bytes is closed past this size, and a new one begun: 8 MiB. */
    static final long BYTES_GENERATION = 8L << 20;

    /** How many bytes of jobs a journal keeps beside it, at most: 64 MiB. */
    public static final long KEPT_JOB_BYTES = 64L << 20;

    private static Path bytesFolder(Path journal) {
        return journal.resolveSibling(journal.getFileName() + ".jobs");
    }

    /**
     * The bytes one of a journal's jobs sent to the printer, kept beside the journal in
     * {@code JOURNAL.jobs/} as they went (not synced: the records are the evidence). A job
     * cut off by a crash has the bytes that went before it.
     *
     * @param journal the journal
     * @param job the job's number
     * @return the bytes, or null when the journal keeps none of that job (no such job, one
     *     written before bytes were kept, or its bytes let go of once its outcome was known)
     * @throws IOException if they cannot be read
     */
    public static byte[] jobBytes(Path journal, long job) throws IOException {
        List<Entry> entries = read(journal);
        for (int i = 0; i < entries.size(); i++) {
            Entry entry = entries.get(i);
            if (entry.job() != job || entry.bytesName == null) {
                continue;
            }
            Path kept = bytesFolder(journal).resolve(entry.bytesName);
            if (!Files.isRegularFile(kept)) {
                return null;
            }
            long end = Files.size(kept);
            if (entry.ended() != null) {
                end = Math.min(end, entry.bytesAt + entry.sent());
            } else {
                // Cut off: up to where the next job's bytes begin, if any.
                for (Entry later : entries.subList(i + 1, entries.size())) {
                    if (entry.bytesName.equals(later.bytesName)) {
                        end = Math.min(end, later.bytesAt);
                        break;
                    }
                }
            }
            if (entry.bytesAt > end || end - entry.bytesAt > Integer.MAX_VALUE) {
                return null;
            }
            byte[] bytes = new byte[(int) (end - entry.bytesAt)];
            try (RandomAccessFile in = new RandomAccessFile(kept.toFile(), "r")) {
                in.seek(entry.bytesAt);
                in.readFully(bytes);
            }
            return bytes;
        }
        return null;
    }

    // A last line without its end was cut short while it was written: it is ended here, so
    // that it stays one cut line and the next record is read.
    private static void endCutLine(RandomAccessFile out) throws IOException {
        long length = out.length();
        if (length > 0) {
            out.seek(length - 1);
            if (out.read() != '\n') {
                out.seek(length);
                out.write('\n');
            }
        }
        out.getFD().sync();
    }

    /**
     * The journal's file.
     *
     * @return the path
     */
    public Path file() {
        return file;
    }

    synchronized long start(String line, String reference) throws IOException {
        if (out.length() >= maxBytes) {
            rotate();
        }
        long job = lastJob + 1;
        startBytes(job);
        Map<String, Object> record = new LinkedHashMap<>();
        record.put("job", job);
        record.put("event", "start");
        record.put("time", Instant.now().toString());
        record.put("line", line);
        if (reference != null) {
            record.put("reference", reference);
        }
        if (jobBytes != null) {
            record.put("bytes", bytesName);
            record.put("at", bytesLength);
        }
        append(record);
        lastJob = job;
        return job;
    }

    // The jobs' bytes go beside the journal as they are sent, so that a job cut off by a
    // crash can still be looked at. They are appended to one file a generation rather than
    // a file a job: a new file a job would add its making to each job's syncs.
    private void startBytes(long job) {
        try {
            if (jobBytes == null) {
                Path folder = bytesFolder(file);
                Files.createDirectories(folder);
                bytesName = latestGeneration(folder);
                if (bytesName == null) {
                    bytesName = "from-" + job + ".prn";
                }
                jobBytes = new FileOutputStream(folder.resolve(bytesName).toFile(), true);
                bytesLength = Files.size(folder.resolve(bytesName));
            }
            if (bytesLength >= BYTES_GENERATION) {
                closeBytes();
                bytesName = "from-" + job + ".prn";
                jobBytes = new FileOutputStream(bytesFolder(file).resolve(bytesName).toFile(), true);
                bytesLength = 0;
                pruneBytes();
            }
        } catch (IOException | RuntimeException e) {
            closeBytes();  // the job prints all the same; only its picture is missing
        }
    }

    /** The newest generation's file in the folder, or null. */
    private static String latestGeneration(Path folder) throws IOException {
        String latest = null;
        long from = -1;
        try (java.util.stream.Stream<Path> files = Files.list(folder)) {
            for (Path kept : (Iterable<Path>) files::iterator) {
                long first = generation(kept);
                if (first > from) {
                    from = first;
                    latest = kept.getFileName().toString();
                }
            }
        }
        return latest;
    }

    /** The first job of a generation's file, from its name; -1 for another file. */
    private static long generation(Path kept) {
        String name = kept.getFileName().toString();
        if (!name.startsWith("from-") || !name.endsWith(".prn")) {
            return -1;
        }
        try {
            return Long.parseLong(name.substring(5, name.length() - 4));
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    synchronized void keep(byte[] data, int length) {
        if (jobBytes == null) {
            return;
        }
        try {
            jobBytes.write(data, 0, length);
            bytesLength += length;
        } catch (IOException e) {
            closeBytes();
        }
    }

    private void closeBytes() {
        if (jobBytes != null) {
            try {
                jobBytes.close();
            } catch (IOException e) {
                // what was written stays
            }
            jobBytes = null;
        }
    }

    synchronized void end(Zt7310JobOutcome outcome, String sha256) throws IOException {
        Map<String, Object> record = new LinkedHashMap<>();
        record.put("job", outcome.job());
        record.put("event", "end");
        record.put("time", Instant.now().toString());
        record.put("outcome", outcome.result().words());
        record.put("reason", outcome.reason());
        record.put("sent", outcome.bytesSent());
        record.put("taken", outcome.bytesTaken());
        record.put("sha256", sha256);
        record.put("spoolerJob", outcome.spoolerJob());
        append(record);
    }

    // Past the bound, the oldest generations go first, each once every job in it has a known
    // outcome: the bytes of a job still unknown stay until it is resolved.
    private void pruneBytes() {
        try {
            Path folder = bytesFolder(file);
            List<Path> generations = new ArrayList<>();
            long total = 0;
            try (java.util.stream.Stream<Path> files = Files.list(folder)) {
                for (Path kept : (Iterable<Path>) files::iterator) {
                    if (generation(kept) >= 0) {
                        generations.add(kept);
                        total += Files.size(kept);
                    }
                }
            }
            if (total <= KEPT_JOB_BYTES) {
                return;
            }
            generations.sort((a, b) -> Long.compare(generation(a), generation(b)));
            List<Entry> entries = read(file);
            for (Path kept : generations) {
                String name = kept.getFileName().toString();
                if (total <= KEPT_JOB_BYTES || name.equals(bytesName)) {
                    break;
                }
                boolean settled = true;
                for (Entry entry : entries) {
                    if (name.equals(entry.bytesName) && entry.finalResult() == Zt7310JobOutcome.Result.UNKNOWN) {
                        settled = false;
                    }
                }
                if (settled) {
                    total -= Files.size(kept);
                    Files.delete(kept);
                }
            }
        } catch (IOException | RuntimeException e) {
            // The bytes are for looking at; the records stand whatever becomes of them.
        }
    }

    synchronized void settle(Zt7310JobOutcome learnt) throws IOException {
        Map<String, Object> record = new LinkedHashMap<>();
        record.put("job", learnt.job());
        record.put("event", "settle");
        record.put("time", Instant.now().toString());
        record.put("outcome", learnt.result().words());
        record.put("reason", learnt.reason());
        append(record);
    }

    /**
     * Records a person's decision on a job whose outcome is unknown, once they have looked
     * at the paper: a resolution record, synced, added after every line there is. The
     * journal is opened for it, so no port may hold it meanwhile.
     *
     * @param file the journal
     * @param job the job's number
     * @param printed whether the job is on paper
     * @param by who decided, or null
     * @param note what they saw, or null
     * @throws IOException if the journal cannot be read or written, or a port holds it
     * @throws IllegalArgumentException if the journal has no such job, or its outcome is
     *     not unknown
     */
    public static void resolve(Path file, long job, boolean printed, String by, String note) throws IOException {
        Entry found = null;
        for (Entry entry : read(file)) {
            if (entry.job() == job) {
                found = entry;
            }
        }
        if (found == null) {
            throw new IllegalArgumentException(file + " has no job " + job);
        }
        if (found.finalResult() != Zt7310JobOutcome.Result.UNKNOWN) {
            throw new IllegalArgumentException("job " + job + " of " + file + " is " + found.finalResult().words()
                    + ", not unknown: there is nothing to resolve");
        }
        try (Zt7310Journal journal = open(file)) {
            Map<String, Object> record = new LinkedHashMap<>();
            record.put("job", job);
            record.put("event", "resolve");
            record.put("time", Instant.now().toString());
            record.put("resolution", printed ? "printed" : "not-printed");
            record.put("by", by);
            record.put("note", note);
            synchronized (journal) {
                journal.append(record);
            }
        }
    }

    // Each record names the line before it by its SHA-256, so that a line changed, removed
    // or moved after the fact breaks the chain (see verify).
    private void append(Map<String, Object> record) throws IOException {
        record.put("prev", lastLine);
        byte[] bytes = (JsonLine.write(record) + "\n").getBytes(StandardCharsets.UTF_8);
        out.seek(out.length());
        out.write(bytes);
        out.getFD().sync();
        lastLine = sha256(bytes, 0, bytes.length - 1);
    }

    // A new file is there after a power loss only once its folder is synced; systems that
    // cannot sync a folder (Windows) keep it with the file.
    private static void syncFolder(Path file) {
        Path folder = file.toAbsolutePath().getParent();
        if (folder == null) {
            return;
        }
        try (FileChannel directory = FileChannel.open(folder, StandardOpenOption.READ)) {
            directory.force(true);
        } catch (IOException | RuntimeException e) {
            // not a thing this system does
        }
    }

    /** Lets go of the journal. */
    @Override
    public synchronized void close() throws IOException {
        closeBytes();
        try {
            lock.release();
        } finally {
            out.close();
        }
    }

    /**
     * Reads a journal: each job with its start and, once it ended, its end. A job that
     * started and has no end is {@link Zt7310JobOutcome.Result#UNKNOWN}. A line that is not
     * a whole record was cut short by a power loss while it was written, and the job it
     * names is listed with a reason that says so: a cut end leaves the job unknown; a cut
     * start means the job never began (its first byte waits for its start to be on the
     * disk), so it is not printed. A record written onto the cut line (by a journal of an
     * earlier release) is read all the same.
     *
     * @param file the journal
     * @return the jobs in the order they started; none for a missing file
     * @throws IOException if it cannot be read
     */
    public static List<Entry> read(Path file) throws IOException {
        Map<Long, Entry> jobs = new LinkedHashMap<>();
        for (Path part : files(file)) {
            String text;
            try {
                // Bytes cut inside a character read as a replacement character, not as a failure.
                text = new String(Files.readAllBytes(part), StandardCharsets.UTF_8);
            } catch (NoSuchFileException e) {
                continue;
            }
            readLines(text, jobs);
        }
        return new ArrayList<>(jobs.values());
    }

    private static void readLines(String text, Map<Long, Entry> jobs) {
        for (String line : text.split("\n")) {
            if (line.trim().isEmpty()) {
                continue;
            }
            Map<String, Object> record = JsonLine.read(line);
            if (record == null) {
                cut(jobs, line);
                record = recordAfterCut(line);
            }
            if (record == null || !(record.get("job") instanceof Long)) {
                continue;
            }
            long job = (Long) record.get("job");
            if ("start".equals(record.get("event"))) {
                Entry started = new Entry(job, text(record, "time"), text(record, "line"));
                started.reference = text(record, "reference");
                // Only a generation's own name: a journal edited by hand names no other file.
                String bytes = text(record, "bytes");
                started.bytesName = bytes != null && bytes.matches("from-\\d{1,18}\\.prn") ? bytes : null;
                started.bytesAt = number(record, "at");
                jobs.put(job, started);
            } else if ("end".equals(record.get("event")) && jobs.containsKey(job)) {
                jobs.get(job).ended(record);
            } else if ("settle".equals(record.get("event")) && jobs.containsKey(job)) {
                jobs.get(job).settled(record);
            } else if ("resolve".equals(record.get("event")) && jobs.containsKey(job)) {
                jobs.get(job).resolved(record);
            }
        }
    }

    private static final Pattern CUT_RECORD = Pattern.compile("^\\s*\\{\"job\":(\\d{1,18}),\"event\":\"(start|end)\"");

    /** Notes a cut record on the job it names, when it names one. */
    private static void cut(Map<Long, Entry> jobs, String line) {
        Matcher named = CUT_RECORD.matcher(line);
        if (!named.find()) {
            return;
        }
        long job = Long.parseLong(named.group(1));
        String event = named.group(2);
        Entry entry = jobs.get(job);
        if (entry == null) {
            entry = new Entry(job, null, null);
            jobs.put(job, entry);
        }
        if (entry.ended != null) {
            return;
        }
        if (entry.started == null && event.equals("start")) {
            // A job's first byte goes to the printer only once its start is on the disk.
            entry.result = Zt7310JobOutcome.Result.NOT_PRINTED;
            entry.cut = "the journal's start record of this job was cut short (a crash or a power loss while it"
                    + " was written): the job never began, as its first byte waits for that record";
        } else {
            entry.result = Zt7310JobOutcome.Result.UNKNOWN;
            entry.cut = "the journal's end record of this job was cut short (a crash or a power loss while it was"
                    + " written): some of it may be on paper";
        }
    }

    /** A whole record written after a cut one on the same line, or null. */
    private static Map<String, Object> recordAfterCut(String line) {
        for (int at = line.indexOf("{\"job\":", 1); at > 0; at = line.indexOf("{\"job\":", at + 1)) {
            Map<String, Object> record = JsonLine.read(line.substring(at));
            if (record != null) {
                return record;
            }
        }
        return null;
    }

    /**
     * Checks that no line of a journal was changed, removed or moved since it was written:
     * each record names the line before it by its SHA-256. Lines written before records
     * did so (by an earlier release) are passed over, as is a record that a power loss cut
     * short and the journal ended. A change to the last line cannot be seen: no record
     * names it yet.
     *
     * @param file the journal
     * @return what was found
     * @throws IOException if it cannot be read
     */
    public static Verification verify(Path file) throws IOException {
        List<String> cut = new ArrayList<>();
        List<Path> set = files(file);
        if (set.isEmpty()) {
            throw new NoSuchFileException(file.toString());
        }
        String before = null;
        boolean chained = false;
        int lines = 0;
        for (int part = 0; part < set.size(); part++) {
            Path path = set.get(part);
            // In a set, each line is named with its file.
            String in = set.size() > 1 ? " of " + path.getFileName() : "";
            byte[] bytes = Files.readAllBytes(path);
            int lineNumber = 0;
            for (int start = 0; start < bytes.length;) {
                int end = start;
                while (end < bytes.length && bytes[end] != '\n') {
                    end++;
                }
                lineNumber++;
                String text = new String(bytes, start, end - start, StandardCharsets.UTF_8);
                String hash = sha256(bytes, start, end - start);
                boolean last = end >= bytes.length && part == set.size() - 1;
                start = end + 1;
                if (text.trim().isEmpty()) {
                    continue;
                }
                lines++;
                Map<String, Object> record = JsonLine.read(text);
                if (record == null) {
                    if (last) {
                        return new Verification(Verification.Status.ENDS_CUT, lineNumber, lines, cut,
                                "line " + lineNumber + in + ", the last, is a record cut short (a crash or a power loss"
                                + " while it was written, or the file was cut)");
                    }
                    cut.add("line " + lineNumber + in + " is a record cut short by a power loss");
                } else if (record.containsKey("prev")) {
                    Object named = record.get("prev");
                    if ((chained || before != null) && !java.util.Objects.equals(named, before)) {
                        String previous = lineNumber > 1 ? "line " + (lineNumber - 1) + in : "the last line before it";
                        return new Verification(Verification.Status.BROKEN, lineNumber - 1, lines, cut,
                                "line " + lineNumber + in + " does not follow the line before it: " + previous
                                + " was changed, or lines were removed or moved there");
                    }
                    chained = true;
                } else if (chained) {
                    return new Verification(Verification.Status.BROKEN, lineNumber, lines, cut,
                            "line " + lineNumber + in + " names no line before it, within the chain: it was put in or"
                            + " changed after the fact");
                }
                before = hash;
            }
        }
        return new Verification(Verification.Status.INTACT, 0, lines, cut,
                chained ? "every record follows the one before it (" + lines + " lines)"
                        : "no record is chained (an earlier release)");
    }

    /** What {@link #verify(Path)} found. */
    public static final class Verification {
        /** Whether the chain holds. */
        public enum Status {
            /** Every chained record follows the line before it. */
            INTACT,
            /** A line was changed, removed or moved. */
            BROKEN,
            /** The file ends in a record cut short. */
            ENDS_CUT,
        }

        private final Status status;
        private final int line;
        private final int records;
        private final List<String> cut;
        private final String words;

        Verification(Status status, int line, int records, List<String> cut, String words) {
            this.status = status;
            this.line = line;
            this.records = records;
            this.cut = cut;
            this.words = words;
        }

        /**
         * Whether the chain holds.
         *
         * @return the status
         */
        public Status status() {
            return status;
        }

        /**
         * The line where the chain breaks, or the cut last line.
         *
         * @return its number, from 1; 0 when the chain holds
         */
        public int line() {
            return line;
        }

        /**
         * The lines read, up to the break.
         *
         * @return the count
         */
        public int records() {
            return records;
        }

        /**
         * Records within the file that a power loss cut short, which the chain passes over.
         *
         * @return their descriptions
         */
        public List<String> cut() {
            return Collections.unmodifiableList(cut);
        }

        /**
         * What was found, in words.
         *
         * @return the text
         */
        @Override
        public String toString() {
            return words;
        }
    }

    private static String text(Map<String, Object> record, String key) {
        Object value = record.get(key);
        return value instanceof String ? (String) value : null;
    }

    private static long number(Map<String, Object> record, String key) {
        Object value = record.get(key);
        return value instanceof Long ? (Long) value : 0;
    }

    /** One job of a journal. */
    public static final class Entry {
        private final long job;
        private final String started;
        private final String line;
        private String ended;
        // Why its record could not be read, when it was cut short.
        private String cut;
        private Zt7310JobOutcome.Result result = Zt7310JobOutcome.Result.UNKNOWN;
        private String reason;
        private long sent;
        private long taken;
        private String sha256;
        private long spoolerJob;
        private String reference;
        private String bytesName;
        private long bytesAt;
        private Zt7310JobOutcome.Result settledResult;
        private String settledReason;
        private String settledTime;
        private String resolution;
        private String resolvedBy;
        private String resolvedNote;
        private String resolvedTime;

        Entry(long job, String started, String line) {
            this.job = job;
            this.started = started;
            this.line = line;
        }

        void ended(Map<String, Object> record) {
            Zt7310JobOutcome.Result given = Zt7310JobOutcome.Result.ofWords(text(record, "outcome"));
            ended = text(record, "time");
            result = given == null ? Zt7310JobOutcome.Result.UNKNOWN : given;
            reason = text(record, "reason");
            sent = number(record, "sent");
            taken = number(record, "taken");
            sha256 = text(record, "sha256");
            spoolerJob = number(record, "spoolerJob");
        }

        void settled(Map<String, Object> record) {
            Zt7310JobOutcome.Result given = Zt7310JobOutcome.Result.ofWords(text(record, "outcome"));
            settledResult = given == null ? Zt7310JobOutcome.Result.UNKNOWN : given;
            settledReason = text(record, "reason");
            settledTime = text(record, "time");
        }

        void resolved(Map<String, Object> record) {
            String given = text(record, "resolution");
            if ("printed".equals(given) || "not-printed".equals(given)) {
                resolution = given;
                resolvedBy = text(record, "by");
                resolvedNote = text(record, "note");
                resolvedTime = text(record, "time");
            }
        }

        /**
         * The application's reference for the job, as its start record holds it.
         *
         * @return the reference, or null when none was given
         */
        public String reference() {
            return reference;
        }

        /**
         * What the port learnt of the job after it ended unknown (a settle record).
         *
         * @return the settled result, or null when there is none
         */
        public Zt7310JobOutcome.Result settledResult() {
            return settledResult;
        }

        /**
         * Why the job settled as it did, with when.
         *
         * @return the reason, or null when it did not settle
         */
        public String settledReason() {
            return settledResult == null ? null : settledTime + ": " + settledReason;
        }

        /**
         * A person's decision on the job after looking at the paper (a resolve record):
         * {@code "printed"} or {@code "not-printed"}, with who and what they noted.
         *
         * @return the decision, or null when there is none
         */
        public String resolution() {
            return resolution == null ? null : resolution + (resolvedBy == null ? "" : " by " + resolvedBy)
                    + " at " + resolvedTime + (resolvedNote == null ? "" : ": " + resolvedNote);
        }

        /**
         * The job's outcome as last known: a person's resolution, else what the port
         * learnt when it settled, else its end record ({@link #result()}).
         *
         * @return the result
         */
        public Zt7310JobOutcome.Result finalResult() {
            if (resolution != null) {
                return resolution.equals("printed") ? Zt7310JobOutcome.Result.DELIVERED
                        : Zt7310JobOutcome.Result.NOT_PRINTED;
            }
            return settledResult != null ? settledResult : result;
        }

        /**
         * The job's number in the journal.
         *
         * @return the number
         */
        public long job() {
            return job;
        }

        /**
         * When the job started, as written (ISO 8601, UTC).
         *
         * @return the time, or null when its start record was cut short
         */
        public String started() {
            return started;
        }

        /**
         * The line the job went to, as the port names it.
         *
         * @return the description, or null when its start record was cut short
         */
        public String line() {
            return line;
        }

        /**
         * When the job ended.
         *
         * @return the time, or null when the journal has no end for it
         */
        public String ended() {
            return ended;
        }

        /**
         * How the job ended; unknown when the journal has no end for it.
         *
         * @return the result
         */
        public Zt7310JobOutcome.Result result() {
            return result;
        }

        /**
         * Why it was not delivered, or that the journal has no end for it.
         *
         * @return the reason, or null when delivered
         */
        public String reason() {
            if (ended == null) {
                return cut != null ? cut : "the journal has no end for this job: it may have been cut off by a crash";
            }
            return reason;
        }

        /**
         * The bytes the driver handed the port.
         *
         * @return the count; 0 when the journal has no end for the job
         */
        public long sent() {
            return sent;
        }

        /**
         * The bytes the line took.
         *
         * @return the count; 0 when the journal has no end for the job
         */
        public long taken() {
            return taken;
        }

        /**
         * The SHA-256 of the bytes sent, in hex.
         *
         * @return the digest, or null when the journal has no end for the job
         */
        public String sha256() {
            return sha256;
        }

        /**
         * The spooler's number for the job.
         *
         * @return the number, 0 for lines without a spooler
         */
        public long spoolerJob() {
            return spoolerJob;
        }
    }

    /**
     * The journal's records: flat JSON objects of strings, whole numbers and nulls, one to a
     * line. Anything else reads as no record.
     */
    private static final class JsonLine {
        private JsonLine() {
        }

        static String write(Map<String, Object> record) {
            StringBuilder out = new StringBuilder("{");
            for (Map.Entry<String, Object> field : record.entrySet()) {
                if (out.length() > 1) {
                    out.append(',');
                }
                quote(out, field.getKey());
                out.append(':');
                Object value = field.getValue();
                if (value == null) {
                    out.append("null");
                } else if (value instanceof Number) {
                    out.append(((Number) value).longValue());
                } else {
                    quote(out, value.toString());
                }
            }
            return out.append('}').toString();
        }

        private static void quote(StringBuilder out, String text) {
            out.append('"');
            for (int i = 0; i < text.length(); i++) {
                char c = text.charAt(i);
                if (c == '"' || c == '\\') {
                    out.append('\\').append(c);
                } else if (c == '\n') {
                    out.append("\\n");
                } else if (c < 0x20 || c == 0x2028 || c == 0x2029) {
                    out.append(String.format("\\u%04x", (int) c));
                } else {
                    out.append(c);
                }
            }
            out.append('"');
        }

        /** The record on a line, or null when the line is not one (a line cut short, say). */
        static Map<String, Object> read(String line) {
            try {
                Reader reader = new Reader(line.trim());
                Map<String, Object> record = reader.object();
                return reader.atEnd() ? record : null;
            } catch (IllegalArgumentException e) {
                return null;
            }
        }

        private static final class Reader {
            private final String text;
            private int at;

            Reader(String text) {
                this.text = text;
            }

            boolean atEnd() {
                skipSpace();
                return at == text.length();
            }

            Map<String, Object> object() {
                Map<String, Object> record = new LinkedHashMap<>();
                expect('{');
                skipSpace();
                if (peek() == '}') {
                    at++;
                    return record;
                }
                for (;;) {
                    skipSpace();
                    String key = string();
                    skipSpace();
                    expect(':');
                    skipSpace();
                    record.put(key, value());
                    skipSpace();
                    char next = next();
                    if (next == '}') {
                        return record;
                    }
                    if (next != ',') {
                        throw new IllegalArgumentException("expected , or }");
                    }
                }
            }

            private Object value() {
                char c = peek();
                if (c == '"') {
                    return string();
                }
                if (text.startsWith("null", at)) {
                    at += 4;
                    return null;
                }
                int start = at;
                if (c == '-') {
                    at++;
                }
                while (at < text.length() && Character.isDigit(text.charAt(at))) {
                    at++;
                }
                if (at == start || (at == start + 1 && c == '-')) {
                    throw new IllegalArgumentException("not a value");
                }
                return Long.parseLong(text.substring(start, at));
            }

            private String string() {
                expect('"');
                StringBuilder out = new StringBuilder();
                for (;;) {
                    char c = next();
                    if (c == '"') {
                        return out.toString();
                    }
                    if (c != '\\') {
                        out.append(c);
                        continue;
                    }
                    char escaped = next();
                    switch (escaped) {
                        case 'n': out.append('\n'); break;
                        case 't': out.append('\t'); break;
                        case 'r': out.append('\r'); break;
                        case 'b': out.append('\b'); break;
                        case 'f': out.append('\f'); break;
                        case 'u':
                            if (at + 4 > text.length()) {
                                throw new IllegalArgumentException("cut escape");
                            }
                            out.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
                            at += 4;
                            break;
                        default: out.append(escaped);
                    }
                }
            }

            private void expect(char c) {
                if (next() != c) {
                    throw new IllegalArgumentException("expected " + c);
                }
            }

            private char peek() {
                if (at >= text.length()) {
                    throw new IllegalArgumentException("cut short");
                }
                return text.charAt(at);
            }

            private char next() {
                char c = peek();
                at++;
                return c;
            }

            private void skipSpace() {
                while (at < text.length() && Character.isWhitespace(text.charAt(at))) {
                    at++;
                }
            }
        }
    }
}
