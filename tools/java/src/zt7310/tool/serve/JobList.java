package zt7310.tool.serve;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.Comparator;
import java.util.Deque;
import java.util.Iterator;
import java.util.stream.Stream;
import zt7310.tool.reading.PrinterReader;

/**
 * The jobs the virtual printer keeps: the last `keep` of them, each in a folder of its own
 * under root. A job is let go of, its folder deleted, once `keep` newer ones have come,
 * but never while it is still coming in.
 */
final class JobList {
    private final Path root;
    private final int keep;
    private final PrinterReader reader;
    private final int formLines;
    private final Deque<Job> jobs = new ArrayDeque<>();
    private int taken;

    JobList(Path root, int keep, PrinterReader reader, int formLines) {
        this.root = root;
        this.keep = keep;
        this.reader = reader;
        this.formLines = formLines;
    }

    /**
     * A new job from client, numbered and listed in the order jobs start; the oldest ended
     * jobs beyond the number kept are let go of.
     */
    synchronized Job start(String client) throws IOException {
        Job job = new Job(taken + 1, client, root.resolve(Integer.toString(taken + 1)), reader, formLines);
        taken++;
        jobs.addLast(job);
        letGo();
        return job;
    }

    /**
     * Lets go of the jobs older than the last `keep` that have ended; one still coming in
     * goes when it ends. Called as jobs start and end.
     */
    synchronized void letGo() {
        int beyond = jobs.size() - keep;
        for (Iterator<Job> older = jobs.iterator(); beyond > 0 && older.hasNext(); beyond--) {
            Job job = older.next();
            if (job.ended()) {
                older.remove();
                delete(job.folder);
            }
        }
    }

    synchronized Job find(int id) {
        for (Job job : jobs) {
            if (job.id == id) return job;
        }
        return null;
    }

    synchronized int taken() {
        return taken;
    }

    /** The jobs kept, oldest first, and the number taken since the start. */
    synchronized String json() {
        StringBuilder json = new StringBuilder("{\"taken\":").append(taken).append(",\"jobs\":[");
        String comma = "";
        for (Job job : jobs) {
            json.append(comma).append(job.json());
            comma = ",";
        }
        return json.append("]}").toString();
    }

    /** Deletes a folder and what it holds; what cannot be deleted is left. */
    static void delete(Path folder) {
        try (Stream<Path> files = Files.walk(folder)) {
            files.sorted(Comparator.reverseOrder()).forEach(file -> {
                try {
                    Files.deleteIfExists(file);
                } catch (IOException e) {
                    // Left behind: a page may be reading it; the temporary folder goes at the end.
                }
            });
        } catch (IOException e) {
            // Nothing there to delete.
        }
    }
}
