package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.rendering.ImageType;
import org.apache.pdfbox.rendering.PDFRenderer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Whole inkjet pages from Gutenprint, laid over the page Ghostscript rasterises directly:
 * a photo-quality job of a printer with red and blue inks (its bands far more than the 16
 * MiB a sheet once kept), and draft and high-quality jobs of heads whose colour nozzles sit
 * one group above the other. Each ink must lie where the page puts it (within 0.05 inch of
 * where the black frame says the page is), overlap it, and the table's rules must all be
 * there.
 */
class InkjetPagesTest {
    private static final int DPI = 72;
    private static final long TIMEOUT_SECONDS = 200;
    /** A channel is absorbed below this level. */
    private static final int INK = 128;
    /** 0.05 inch. */
    private static final double PLACE = 0.05 * DPI;
    private static final int RULES = 24;
    /**
     * The least share of a colour's pixels (on either page) that both pages have: light
     * tints and dithers keep it near one half (0.36 to 0.55 measured); an ink drawn in
     * another colour, or missing where the page has it, takes it far lower.
     */
    private static final double OVERLAP = 0.3;

    /** A frame, discs of red and blue, blocks of the inks and of green, a grey ramp and a table of 24 rules. */
    private static final String PAGE = String.join("\n",
            "%!PS",
            "0 0 0 setrgbcolor 4 setlinewidth 72 72 moveto 540 72 lineto 540 720 lineto 72 720 lineto closepath stroke",
            "1 0 0 setrgbcolor newpath 180 620 60 0 360 arc fill",
            "0 0 1 setrgbcolor newpath 430 620 60 0 360 arc fill",
            "0 1 1 setrgbcolor 110 500 80 40 rectfill",
            "1 0 1 setrgbcolor 260 500 80 40 rectfill",
            "1 1 0 setrgbcolor 410 500 80 40 rectfill",
            "0 1 0 setrgbcolor 110 440 80 40 rectfill",
            "0 1 19 { /i exch def i 19 div setgray 100 i 20 mul add 380 20 30 rectfill } for",
            "1 setlinewidth 0 setgray",
            "0 1 " + (RULES - 1) + " { /i exch def 100 110 i 10 mul add moveto 500 110 i 10 mul add lineto stroke } for",
            "showpage", "");

    @TempDir static Path dir;

    /** Jobs: a name, the model, the quality's row feed (3 draft, 5 high, 6 photo) and its resolution. */
    static Stream<Arguments> jobs() {
        return Stream.of(
            Arguments.of("escp2-r800 photo, 8 inks", "r800", 6, "1440x720"),
            Arguments.of("escp2-c120 draft, stacked colour nozzles", "c120", 3, "360x360"),
            Arguments.of("escp2-c64 high, stacked nozzles of 45 rows", "c64", 5, "720x720"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("jobs")
    void eachInkLiesWhereThePageHasIt(String name, String model, int rowFeed, String resolution) throws Exception {
        Path work = job(model, rowFeed, resolution);
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(0);
        assertFalse(preview.out.contains("left out"), preview.out);
        BufferedImage page = direct(work);
        BufferedImage drawn;
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(1, document.getNumberOfPages());
            drawn = new PDFRenderer(document).renderImageWithDPI(0, DPI, ImageType.RGB);
        }
        // The writer keeps margins of its own: the pages are laid over each other by the top
        // left corners of their black frames, then each ink is moved up and down to where it
        // meets the page's the most.
        int[] pageCorner = corner(page);
        int[] drawnCorner = corner(drawn);
        int[] frame = {drawnCorner[0] - pageCorner[0], drawnCorner[1] - pageCorner[1]};
        StringBuilder found = new StringBuilder();
        boolean all = true;
        for (int channel : new int[] {16, 8, 0}) {
            int[] place = bestPlace(page, drawn, channel, frame[0], frame[1], DPI);
            double overlap = overlap(page, drawn, channel, frame[0], frame[1]);
            found.append(String.format(" %s: %+.3f in, overlap %.2f;", channel == 16 ? "cyan" : channel == 8 ? "magenta" : "yellow",
                    (double) (place[1] - frame[1]) / DPI, overlap));
            all &= Math.abs(place[1] - frame[1]) <= PLACE && overlap >= OVERLAP;
        }
        assertTrue(all, "each ink within 0.05 inch of the frame's place and overlapping the page's:" + found);
        assertEquals(rules(page, 0, 0), rules(drawn, frame[0], frame[1]), "the table's rules");
        assertEquals(RULES, rules(page, 0, 0), "the page's own rules, counted the same way");
    }

    @Test
    void redAndBlueInksComeOutRedAndBlueInRoundDiscs() throws Exception {
        Path work = job("r800", 4, "720x360");
        Tool.run(work, "preview", "out.prn", "--preview", "out.png").expect(0);
        BufferedImage picture = ImageIO.read(work.resolve("out-1.png").toFile());
        // Each disc as wide as it is tall.
        int[] red = extent(picture, rgb -> (rgb >> 16 & 0xFF) > 170 && (rgb >> 8 & 0xFF) < 110 && (rgb & 0xFF) < 110);
        int[] blue = extent(picture, rgb -> (rgb & 0xFF) > 170 && (rgb >> 16 & 0xFF) < 110 && (rgb >> 8 & 0xFF) < 170);
        for (int[] disc : new int[][] {red, blue}) {
            assertTrue(disc[0] > 100, "a disc of " + disc[0] + " pixels across");
            assertEquals(1.0, (double) disc[0] / disc[1], 0.03, "across " + disc[0] + ", down " + disc[1]);
        }
    }

    private static final int BLACK = -1;

    /** The bytes Gutenprint's CUPS filter writes for the page on a model at a quality. */
    private static Path job(String model, int rowFeed, String resolution) throws Exception {
        Path work = Files.createDirectories(dir.resolve(model + "-" + rowFeed + "-" + resolution));
        if (Files.exists(work.resolve("out.prn"))) return work;
        Files.writeString(work.resolve("page.ps"), PAGE, StandardCharsets.US_ASCII);
        run(work, "sh", "-c", "/usr/lib/cups/driver/gutenprint.5.3 cat gutenprint.5.3://escp2-" + model + "/expert > model.ppd"
                + " && gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=cups -dcupsColorSpace=1 -dcupsBitsPerColor=8 -r" + resolution
                + " -dcupsRowFeed=" + rowFeed + " -sPAPERSIZE=letter -sOutputFile=page.ras page.ps"
                + " && PPD=model.ppd /usr/lib/cups/filter/rastertogutenprint.5.3 1 user job 1 '' page.ras > out.prn");
        return work;
    }

    private static BufferedImage direct(Path work) throws Exception {
        if (!Files.exists(work.resolve("direct.png"))) {
            run(work, "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r" + DPI, "-sPAPERSIZE=letter",
                    "-sOutputFile=direct.png", "page.ps");
        }
        return ImageIO.read(work.resolve("direct.png").toFile());
    }

    /**
     * Whether the pixel absorbs much of a channel (16: red, by cyan ink; 8: green, by
     * magenta; 0: blue, by yellow) and is not black, or for BLACK all three, in a dither's
     * neighbourhood: at least three of the nine pixels around it. The black frame and rules
     * are left out of the colours, so that each colour is placed by its own shapes.
     */
    private static boolean inked(BufferedImage image, int x, int y, int channel) {
        int n = 0;
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++) {
                int xx = x + dx;
                int yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= image.getWidth() || yy >= image.getHeight()) continue;
                int rgb = image.getRGB(xx, yy);
                boolean black = (rgb >> 16 & 0xFF) < 90 && (rgb >> 8 & 0xFF) < 90 && (rgb & 0xFF) < 90;
                if (channel == BLACK ? black : !black && (rgb >> channel & 0xFF) < INK) n++;
            }
        }
        return n >= 3;
    }

    /** The page's inked pixels of a channel, each with its place drawn moved by (dx, dy): the share of those in either. */
    private static double overlap(BufferedImage page, BufferedImage drawn, int channel, int dx, int dy) {
        long onPage = 0;
        long onDrawn = 0;
        long onBoth = 0;
        for (int y = 0; y < page.getHeight(); y++) {
            for (int x = 0; x < page.getWidth(); x++) {
                boolean p = inked(page, x, y, channel);
                int xx = x + dx;
                int yy = y + dy;
                boolean d = xx >= 0 && yy >= 0 && xx < drawn.getWidth() && yy < drawn.getHeight() && inked(drawn, xx, yy, channel);
                onPage += p ? 1 : 0;
                onDrawn += d ? 1 : 0;
                onBoth += p && d ? 1 : 0;
            }
        }
        return (double) onBoth / Math.max(1, onPage + onDrawn - onBoth);
    }

    /**
     * Where the channel's ink drawn meets the page's the most, as the move (x0, dy) from the
     * page to the drawing, dy within range pixels of y0: the channel's masks are made once
     * and compared at each move.
     */
    private static int[] bestPlace(BufferedImage page, BufferedImage drawn, int channel, int x0, int y0, int range) {
        boolean[][] p = mask(page, channel);
        boolean[][] d = mask(drawn, channel);
        long best = -1;
        int[] place = {x0, y0};
        for (int dx = x0; dx <= x0; dx++) {
            for (int dy = y0 - range; dy <= y0 + range; dy++) {
                long both = 0;
                for (int y = 0; y < p.length; y++) {
                    int yy = y + dy;
                    if (yy < 0 || yy >= d.length) continue;
                    for (int x = 0; x < p[y].length; x++) {
                        int xx = x + dx;
                        if (p[y][x] && xx >= 0 && xx < d[yy].length && d[yy][xx]) both++;
                    }
                }
                if (both > best) {
                    best = both;
                    place = new int[] {dx, dy};
                }
            }
        }
        return place;
    }

    /** The top left corner of the black ink: the frame's. */
    private static int[] corner(BufferedImage image) {
        int left = image.getWidth();
        int top = image.getHeight();
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                if (!inked(image, x, y, BLACK)) continue;
                left = Math.min(left, x);
                top = Math.min(top, y);
            }
        }
        if (left == image.getWidth()) fail("no black on the page");
        return new int[] {left, top};
    }

    private static boolean[][] mask(BufferedImage image, int channel) {
        boolean[][] mask = new boolean[image.getHeight()][image.getWidth()];
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) mask[y][x] = inked(image, x, y, channel);
        }
        return mask;
    }

    /**
     * The table's rules, below the ramp: rows dark across half or more of the table's width,
     * those up to two rows apart taken as one rule (a rule's rows may come in different passes).
     */
    private static int rules(BufferedImage image, int dx, int dy) {
        int left = 110 * DPI / 72 + dx;
        int right = 490 * DPI / 72 + dx;
        int from = (792 - 360) * DPI / 72 + dy;
        int to = (792 - 90) * DPI / 72 + dy;
        int rules = 0;
        int lastRule = from - 10;
        for (int y = from; y < to; y++) {
            int dark = 0;
            for (int x = left; x < right; x++) {
                int rgb = image.getRGB(x, y);
                if (((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3 < 160) dark++;
            }
            if (2 * dark < right - left) continue;
            if (y - lastRule > 3) rules++;
            lastRule = y;
        }
        return rules;
    }

    /**
     * A disc's width and height in pixels of a colour: of the rows that hold a tenth or more
     * of the fullest row's pixels, the longest block in a row, and the same of the columns
     * within that block. The blocks of other inks with some of the colour lie apart from it.
     */
    private static int[] extent(BufferedImage image, java.util.function.IntPredicate colour) {
        int[] rows = new int[image.getHeight()];
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) rows[y] += colour.test(image.getRGB(x, y)) ? 1 : 0;
        }
        int[] down = longestBlock(rows);
        int[] columns = new int[image.getWidth()];
        for (int y = down[0]; y < down[1]; y++) {
            for (int x = 0; x < image.getWidth(); x++) columns[x] += colour.test(image.getRGB(x, y)) ? 1 : 0;
        }
        int[] across = longestBlock(columns);
        return new int[] {across[1] - across[0], down[1] - down[0]};
    }

    /** The longest run of counts of a tenth or more of the largest: its start and end (past it). */
    private static int[] longestBlock(int[] counts) {
        int most = 0;
        for (int c : counts) most = Math.max(most, c);
        int[] best = {0, 0};
        int start = -1;
        for (int i = 0; i <= counts.length; i++) {
            boolean in = i < counts.length && counts[i] > 0 && counts[i] * 10 >= most;
            if (in && start < 0) start = i;
            if (!in && start >= 0) {
                if (i - start > best[1] - best[0]) best = new int[] {start, i};
                start = -1;
            }
        }
        return best;
    }

    private static void run(Path work, String... command) throws IOException, InterruptedException {
        Path log = work.resolve("command.log");
        Process process = new ProcessBuilder(command).directory(work.toFile()).redirectErrorStream(true)
                .redirectOutput(log.toFile()).start();
        if (!process.waitFor(TIMEOUT_SECONDS, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail(String.join(" ", command) + " did not finish in " + TIMEOUT_SECONDS + " s");
        }
        if (process.exitValue() != 0) {
            fail(String.join(" ", command) + " failed:\n" + Files.readString(log, StandardCharsets.ISO_8859_1));
        }
    }
}
