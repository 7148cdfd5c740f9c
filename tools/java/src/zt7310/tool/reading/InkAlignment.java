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
 * on the same places, so the top and bottom edges of their shapes meet. An ink is moved only
 * when one shift, in whole heights of its nozzle group, makes a fifth or more of its edges meet those
 * of the inks already placed and meets twice as many as any other shift, none
 * included; of the inks still to place, the one whose shift stands out the most is placed
 * first, so that an ink that shares few shapes with the first waits for those it shares
 * more with. An ink whose shapes tell nothing so clearly stays where its data puts it, and
 * so do the inks of a head whose colours print side by side (no shift meets more than none).
 * Of inks found to print on each other's places, the one found highest stays where it came:
 * the heads' offsets are measured from their top group.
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
    /**
     * A shift that moves an ink must meet this many times more edges than none and than the
     * best shift by another number of groups, and this part of the ink's edges; an ink that
     * stays is placed with the others when none meets ENOUGH of its edges.
     */
    private static final double CLEARER = 2.0;
    private static final double MOST = 0.2;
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
            while (true) {
                int chosen = -1;
                Found clearest = null;
                for (int i = 0; i < pending.size(); i++) {
                    int ink = pending.get(i).getKey();
                    Found found = shift(pending.get(i).getValue(), placed, groups.get(ink), rows, words);
                    if (found != null && (clearest == null || found.clearness > clearest.clearness)) {
                        clearest = found;
                        chosen = i;
                    }
                }
                if (clearest == null) break;
                shifts.put(pending.get(chosen).getKey(), clearest.shift);
                merge(placed, pending.remove(chosen).getValue(), clearest.shift, rows, words);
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

    /** A shift found for an ink, and how many times more edges it meets than the next best (none, or another group). */
    private record Found(int shift, double clearness) {}

    /**
     * How many rows lower than the reference's the ink's rows came, when its edges say so
     * clearly: of whole heights of its nozzle group (the rows of its bands), give or take two
     * rows, up to MAX_GROUPS of them, the shift whose edges meet MOST of the ink's and
     * CLEARER times more than none and than the best of any other number of groups; 0 when
     * none meets ENOUGH of them and more than any shift; null when they tell neither.
     */
    private static Found shift(long[] ink, long[] reference, int group, int rows, int words) {
        long edges = count(ink);
        long none = overlap(ink, reference, rows, words, 0);
        long best = 0;
        int bestShift = 0;
        int bestGroup = 0;
        long[] byGroup = new long[2 * MAX_GROUPS + 1];
        for (int k = -MAX_GROUPS; k <= MAX_GROUPS; k++) {
            if (k == 0) continue;
            for (int shift = k * group - SLACK; shift <= k * group + SLACK; shift++) {
                if (Math.abs(shift) >= rows) continue;
                long covered = overlap(ink, reference, rows, words, shift);
                byGroup[k + MAX_GROUPS] = Math.max(byGroup[k + MAX_GROUPS], covered);
                if (covered > best) {
                    best = covered;
                    bestShift = shift;
                    bestGroup = k;
                }
            }
        }
        long others = none;
        for (int k = -MAX_GROUPS; k <= MAX_GROUPS; k++) {
            if (k != 0 && k != bestGroup) others = Math.max(others, byGroup[k + MAX_GROUPS]);
        }
        if (best >= edges * MOST && best >= CLEARER * others) return new Found(bestShift, (double) best / Math.max(1, others));
        if (none >= edges * ENOUGH && none > best) return new Found(0, (double) none / Math.max(1, best));
        return null;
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

