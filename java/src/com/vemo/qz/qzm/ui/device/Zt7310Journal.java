package com.vemo.qz.qzm.ui.device;

import java.io.Closeable;
import java.io.IOException;
import java.io.RandomAccessFile;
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
    private final RandomAccessFile out;
    private final FileLock lock;
    private long lastJob;

    private Zt7310Journal(Path file, RandomAccessFile out, FileLock lock, long lastJob) {
        this.file = file;
        this.out = out;
        this.lock = lock;
        this.lastJob = lastJob;
    }

    /**
     * Opens a journal for writing, made when missing; its jobs go on from its last number.
     *
     * @param file the journal
     * @return the journal, held for this process until closed
     * @throws IOException if it cannot be read, made or written, or another port holds it
     */
    public static Zt7310Journal open(Path file) throws IOException {
        boolean made = !Files.exists(file);
        long last = 0;
        for (Entry entry : read(file)) {
            last = Math.max(last, entry.job());
        }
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
        try {
            endCutLine(out);
        } catch (IOException e) {
            lock.release();
            out.close();
            throw e;
        }
        if (made) {
            syncFolder(file);
        }
        return new Zt7310Journal(file, out, lock, last);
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

    synchronized long start(String line) throws IOException {
        long job = lastJob + 1;
        Map<String, Object> record = new LinkedHashMap<>();
        record.put("job", job);
        record.put("event", "start");
        record.put("time", Instant.now().toString());
        record.put("line", line);
        append(record);
        lastJob = job;
        return job;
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

    private void append(Map<String, Object> record) throws IOException {
        byte[] bytes = (JsonLine.write(record) + "\n").getBytes(StandardCharsets.UTF_8);
        out.seek(out.length());
        out.write(bytes);
        out.getFD().sync();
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
        String text;
        try {
            // Bytes cut inside a character read as a replacement character, not as a failure.
            text = new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return Collections.emptyList();
        }
        Map<Long, Entry> jobs = new LinkedHashMap<>();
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
                jobs.put(job, new Entry(job, text(record, "time"), text(record, "line")));
            } else if ("end".equals(record.get("event")) && jobs.containsKey(job)) {
                jobs.get(job).ended(record);
            }
        }
        return new ArrayList<>(jobs.values());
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
