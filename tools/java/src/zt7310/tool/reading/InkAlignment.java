package zt7310.tool.reading;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Where an inkjet's colours really print. On many inkjet heads the nozzles of the colours
 * sit one group above the other, so a pass of raster rows sent at one position prints each
 * ink some rows away from the others, and the printer's driver sends each ink's rows that
 * much earlier or later. The data does not say how the head is laid out; it shows it: the
 * inks of one picture (a composite black, a mixed colour, the dither of a light one) print
 * on the same places, so the top and bottom edges of their shapes meet. Each ink's rows are
 * moved by the shift, in whole heights of its nozzle group, at which its edges meet the most
 * of those of the inks placed before it (the ink with the most edges first). An ink is moved
 * only when that shift meets clearly more than none does, so that heads whose inks print
 * side by side keep their data where it came; an ink that never prints where another does
 * shows nothing of the head, and stays where its data puts it. Of inks found to print on
 * each other's places, the one found highest stays where it came: the heads' offsets are
 * measured from their top group.
 *
 * Shifts are whole rows of 1/180 inch (the nozzle pitch of such heads), looked for on a
 * grid of cells 1/45 inch wide.
 */
final class InkAlignment {
    /** Grid rows: 1/180 inch, in the printer's 1/1080 inch. */
    private static final int ROW = 6;
    private static final int CELLS_PER_INCH = 45;
    /** The farthest apart two inks' nozzle groups are looked for, in groups, and give or take how many rows. */
    private static final int MAX_GROUPS = 3;
    private static final int SLACK = 2;
    /** Sheets whose raster spans more than this many rows are left as they are. */
    private static final int MAX_ROWS = 180 * 40;
    /** A shift must meet this much more than none, and this part of the ink's edges. */
    private static final double BETTER = 1.25;
    private static final double ENOUGH = 0.05;

    private InkAlignment() {}

    /** The sheet's raster rows moved to where the head prints them, when its inks show a layout. */
    static void align(Sheet sheet) {
        Map<Integer, List<DotBand>> byInk = new LinkedHashMap<>();
        long top = Long.MAX_VALUE;
        long bottom = Long.MIN_VALUE;
        double right = 0;
        for (DotBand band : sheet.bands()) {
            if (band.ink < 0) continue;
            byInk.computeIfAbsent(band.ink, ink -> new ArrayList<>()).add(band);
            top = Math.min(top, band.y);
            bottom = Math.max(bottom, band.bottom());
            right = Math.max(right, band.right());
        }
        if (byInk.size() < 2) return;
        long firstRow = Math.floorDiv(top, ROW);
        int rows = (int) Math.min(Integer.MAX_VALUE, Math.floorDiv(bottom, ROW) - firstRow + 1);
        if (rows > MAX_ROWS) return;
        int words = (int) Math.ceil(right / 10 * CELLS_PER_INCH / 64) + 1;

        List<Map.Entry<Integer, long[]>> grids = new ArrayList<>();
        Map<Integer, Integer> groups = new LinkedHashMap<>();
        for (Map.Entry<Integer, List<DotBand>> ink : byInk.entrySet()) {
            long[] grid = new long[rows * words];
            int group = 1;
            for (DotBand band : ink.getValue()) {
                mark(grid, words, firstRow, band);
                group = Math.max(group, (int) Math.round(band.dots * band.pitch / ROW));
            }
            grids.add(Map.entry(ink.getKey(), edges(grid, rows, words)));
            groups.put(ink.getKey(), group);
        }
        // The ink with the most edges first; each next one against those placed before it,
        // until none of the rest prints where they do; then the rest likewise, on their own.
        grids.sort((x, y) -> Long.compare(count(y.getValue()), count(x.getValue())));
        Map<Integer, Integer> rowsLow = new LinkedHashMap<>();
        List<Map.Entry<Integer, long[]>> pending = new ArrayList<>(grids);
        while (!pending.isEmpty()) {
            Map.Entry<Integer, long[]> seed = pending.remove(0);
            long[] placed = seed.getValue().clone();
            Map<Integer, Integer> shifts = new LinkedHashMap<>();
            shifts.put(seed.getKey(), 0);
            for (boolean progress = true; progress;) {
                progress = false;
                for (int i = 0; i < pending.size(); i++) {
                    int ink = pending.get(i).getKey();
                    Integer shift = shift(pending.get(i).getValue(), placed, groups.get(ink), rows, words);
                    if (shift == null) continue;
                    shifts.put(ink, shift);
                    merge(placed, pending.remove(i--).getValue(), shift, rows, words);
                    progress = true;
                }
            }
            int highest = shifts.values().stream().min(Integer::compare).orElse(0);
            shifts.forEach((ink, shift) -> rowsLow.put(ink, shift - highest));
        }
        List<DotBand> moved = new ArrayList<>(sheet.bands().size());
        boolean any = false;
        for (DotBand band : sheet.bands()) {
            int up = band.ink < 0 ? 0 : rowsLow.get(band.ink);
            any |= up != 0;
            moved.add(up == 0 ? band : band.raised((long) up * ROW));
        }
        if (any) sheet.replaceBands(moved);
    }

    /**
     * How many rows lower than the reference's the ink's rows came: of whole heights of its
     * nozzle group (the rows of its bands), give or take two rows, up to MAX_GROUPS of them,
     * the shift whose edges meet the most, 0 when none stands out; null when the ink prints too
     * little where the reference does at any of them to tell.
     */
    private static Integer shift(long[] ink, long[] reference, int group, int rows, int words) {
        long none = overlap(ink, reference, rows, words, 0);
        long best = none;
        int bestShift = 0;
        for (int k = -MAX_GROUPS; k <= MAX_GROUPS; k++) {
            for (int shift = k * group - SLACK; shift <= k * group + SLACK; shift++) {
                if (shift == 0 || Math.abs(shift) >= rows) continue;
                long covered = overlap(ink, reference, rows, words, shift);
                if (covered > best) {
                    best = covered;
                    bestShift = shift;
                }
            }
        }
        if (best < count(ink) * ENOUGH) return null;
        return best > none * BETTER ? bestShift : 0;
    }

    /** The ink's edges added to those placed, its row r on their row r - shift (of each half). */
    private static void merge(long[] placed, long[] ink, int shift, int rows, int words) {
        for (int half = 0; half < 2 * rows; half += rows) {
            for (int r = Math.max(0, shift); r < rows && r - shift < rows; r++) {
                for (int w = 0; w < words; w++) placed[(half + r - shift) * words + w] |= ink[(half + r) * words + w];
            }
        }
    }

    /** Edges the ink's row r shares with the reference's row r - shift, summed over the rows of each half. */
    private static long overlap(long[] ink, long[] reference, int rows, int words, int shift) {
        long covered = 0;
        for (int half = 0; half < 2 * rows; half += rows) {
            for (int r = Math.max(0, shift); r < rows && r - shift < rows; r++) {
                int a = (half + r) * words;
                int b = (half + r - shift) * words;
                for (int w = 0; w < words; w++) covered += Long.bitCount(ink[a + w] & reference[b + w]);
            }
        }
        return covered;
    }

    private static void mark(long[] grid, int words, long firstRow, DotBand band) {
        byte[] data = band.decoded();
        double cellsPerDot = CELLS_PER_INCH / band.dpi;
        double start = band.x / 10 * CELLS_PER_INCH;
        int cells = words * 64;
        for (int r = 0; r < band.dots; r++) {
            int row = (int) (Math.floorDiv(band.y + Math.round(r * band.pitch), ROW) - firstRow);
            int at = row * words;
            for (int c = 0; c < band.columns; c++) {
                if (band.size(data, c, r) == 0) continue;
                int cell = (int) (start + c * cellsPerDot);
                if (cell >= 0 && cell < cells) grid[at + (cell >> 6)] |= 1L << (cell & 63);
            }
        }
    }

    /**
     * The cells where the ink starts or ends going down: a shape's top and bottom edges, kept
     * apart (top edges in the first half of the grid). Edges line up only at the true shift,
     * where a thin line slid over a filled area would cover much of it at many.
     */
    private static long[] edges(long[] grid, int rows, int words) {
        long[] edges = new long[2 * rows * words];
        for (int r = 0; r < rows; r++) {
            for (int w = 0; w < words; w++) {
                long here = grid[r * words + w];
                long above = r > 0 ? grid[(r - 1) * words + w] : 0;
                long below = r + 1 < rows ? grid[(r + 1) * words + w] : 0;
                edges[r * words + w] = here & ~above;
                edges[(rows + r) * words + w] = here & ~below;
            }
        }
        return edges;
    }

    private static long count(long[] grid) {
        long n = 0;
        for (long w : grid) n += Long.bitCount(w);
        return n;
    }
}
