package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import org.apache.pdfbox.cos.COSName;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.pdmodel.PDPage;
import org.apache.pdfbox.rendering.ImageType;
import org.apache.pdfbox.rendering.PDFRenderer;
import org.apache.pdfbox.text.PDFTextStripper;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Printer data that no one here wrote: Ghostscript's dot-matrix devices and the print
 * system's raster-to-ESC/P filter turn a known page (a frame an inch in from each edge, a
 * disc in its middle) into printer bytes, and the preview must draw it on one sheet as a
 * picture, at the size the page has when Ghostscript rasterises it directly, in about the
 * same place, with no stray characters.
 */
class RealWritersTest {
    private static final int DPI = 36;
    private static final long TIMEOUT_SECONDS = 120;
    /** Ink, in the rendered pages' grey levels. */
    private static final int INK = 128;
    /** Sizes compared to a pixel and a half either way at 36 dpi: dots of the coarsest writer are 1/60 inch. */
    private static final double SIZE_TOLERANCE = 1.5;
    /** Each writer keeps margins of its own between the paper's edge and its first dot: places within half an inch. */
    private static final double PLACE_TOLERANCE = DPI / 2.0;

    private static final String PAGE = String.join("\n",
            "%!PS",
            "4 setlinewidth",
            "72 72 moveto 540 72 lineto 540 720 lineto 72 720 lineto closepath stroke",
            "newpath 306 396 100 0 360 arc fill",
            "showpage", "");

    @TempDir static Path dir;
    private static BufferedImage direct;

    @BeforeAll
    static void rasteriseThePageDirectly() throws Exception {
        Files.writeString(dir.resolve("page.ps"), PAGE, StandardCharsets.US_ASCII);
        run(dir, "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r" + DPI, "-sPAPERSIZE=letter",
                "-sOutputFile=direct.png", "page.ps");
        direct = ImageIO.read(dir.resolve("direct.png").toFile());
    }

    /** The writers: a name, how it makes the bytes from page.ps, and the preview's extra options. */
    static Stream<Arguments> writers() {
        String cupsRaster = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=cups -dcupsColorSpace=3 -dcupsBitsPerColor=1"
                + " -sPAPERSIZE=letter -sOutputFile=page.ras";
        return Stream.of(
            Arguments.of("epson", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=epson -sPAPERSIZE=letter -sOutputFile=out.prn page.ps",
                    List.of("--pins", "9")),
            Arguments.of("eps9high", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=eps9high -sPAPERSIZE=letter -sOutputFile=out.prn"
                    + " page.ps", List.of("--pins", "9")),
            Arguments.of("lq850", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=lq850 -sPAPERSIZE=letter -sOutputFile=out.prn page.ps",
                    List.of()),
            // The filter's 24-pin model at 180 dpi sends raster graphics; at 360 by 180, 24-dot bit images.
            Arguments.of("rastertoepson 24-pin 180 dpi", cupsRaster + " -r180 page.ps && PPD=ppd/epson24.ppd "
                    + "/usr/lib/cups/filter/rastertoepson 1 user job 1 '' page.ras > out.prn", List.of()),
            Arguments.of("rastertoepson 24-pin 360x180 dpi", cupsRaster + " -r360x180 -dcupsRowCount=24 page.ps && "
                    + "PPD=ppd/epson24.ppd /usr/lib/cups/filter/rastertoepson 1 user job 1 '' page.ras > out.prn", List.of()),
            Arguments.of("rastertoepson 9-pin 120x72 dpi", cupsRaster + " -r120x72 -dcupsRowCount=8 page.ps && "
                    + "PPD=ppd/epson9.ppd /usr/lib/cups/filter/rastertoepson 1 user job 1 '' page.ras > out.prn",
                    List.of("--pins", "9")),
            // The inkjet driver of the print system, with the PPD its CUPS driver makes: remote mode,
            // graphics mode and run-length coded raster rows of two-bit dots, interleaved passes.
            Arguments.of("gutenprint escp2-c80", GUTENPRINT + " && " + GUTENPRINT_RASTER + " page.ps && " + GUTENPRINT_FILTER
                    + " > out.prn", List.of()));
    }

    private static final String GUTENPRINT = "/usr/lib/cups/driver/gutenprint.5.3 cat gutenprint.5.3://escp2-c80/expert > c80.ppd";
    private static final String GUTENPRINT_RASTER = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=cups -dcupsColorSpace=1"
            + " -dcupsBitsPerColor=8 -r360 -sPAPERSIZE=letter -sOutputFile=page.ras";
    private static final String GUTENPRINT_FILTER = "PPD=c80.ppd /usr/lib/cups/filter/rastertogutenprint.5.3 1 user job 1 '' page.ras";

    /** A page in two inks: a cyan disc and, under it, a yellow bar. */
    private static final String COLOUR_PAGE = String.join("\n",
            "%!PS",
            "1 0 0 0 setcmykcolor newpath 306 450 100 0 360 arc fill",
            "0 0 1 0 setcmykcolor 156 150 300 100 rectfill",
            "showpage", "");

    /** Colour writers: the disc must come out cyan and the bar yellow, where the page has them. */
    static Stream<Arguments> colourWriters() {
        return Stream.of(
            Arguments.of("stcolor", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=stcolor -sPAPERSIZE=letter -sOutputFile=out.prn page.ps"),
            Arguments.of("gutenprint escp2-c80", GUTENPRINT + " && " + GUTENPRINT_RASTER + " page.ps && " + GUTENPRINT_FILTER
                    + " > out.prn"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("colourWriters")
    void colourIsDrawnInItsInks(String writer, String command) throws Exception {
        Path work = Files.createDirectories(dir.resolve("colour-" + writer.replace(' ', '-')));
        Files.writeString(work.resolve("page.ps"), COLOUR_PAGE, StandardCharsets.US_ASCII);
        run(work, "sh", "-c", command);
        Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(0);
        BufferedImage drawn;
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(1, document.getNumberOfPages());
            drawn = new PDFRenderer(document).renderImageWithDPI(0, DPI, ImageType.RGB);
        }
        // The page's places in 36-dpi pixels from the top left: the disc's centre, the bar's.
        int discX = 306 * DPI / 72;
        int discY = (792 - 450) * DPI / 72;
        int barX = 306 * DPI / 72;
        int barY = (792 - 200) * DPI / 72;
        int disc = drawn.getRGB(discX, discY);
        assertTrue((disc >> 16 & 0xFF) < 100 && (disc & 0xFF) > 150, "the disc is cyan: " + Integer.toHexString(disc));
        // Inks whose nozzles sit lower on the head come down later in the data: the bar is
        // looked for in a column through its middle, within the height of a head.
        boolean yellow = false;
        for (int y = barY - DPI; y < barY + DPI && !yellow; y++) {
            int rgb = drawn.getRGB(barX, y);
            yellow = (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) > 150 && (rgb & 0xFF) < 100;
        }
        assertTrue(yellow, "the bar is yellow");
    }

    /**
     * A page in the printer's inks alone and mixed: a black frame, a cyan disc, a magenta
     * block, a yellow bar, and blocks of red, green and blue (two inks each, the blue with
     * some black). The C80's colour nozzles sit one group above the other, so its driver sends
     * each ink's rows at the head's offset for it; drawn where they came, the magenta and the
     * yellow print a third and two thirds of an inch low.
     */
    private static final String INKS_PAGE = String.join("\n",
            "%!PS",
            "0 0 0 setrgbcolor 6 setlinewidth 72 72 moveto 540 72 lineto 540 720 lineto 72 720 lineto closepath stroke",
            "0 1 1 setrgbcolor newpath 400 560 60 0 360 arc fill",
            "1 0 1 setrgbcolor 130 520 90 40 rectfill",
            "1 1 0 setrgbcolor 200 120 220 40 rectfill",
            "1 0 0 setrgbcolor 130 380 90 40 rectfill",
            "0 1 0 setrgbcolor 260 380 90 40 rectfill",
            "0 0 1 setrgbcolor 390 380 90 40 rectfill",
            "showpage", "");

    @Test
    void eachInkOverlapsThePageRasterisedDirectly() throws Exception {
        Path work = Files.createDirectories(dir.resolve("inks"));
        Files.writeString(work.resolve("page.ps"), INKS_PAGE, StandardCharsets.US_ASCII);
        run(work, "sh", "-c", GUTENPRINT + " && " + GUTENPRINT_RASTER + " page.ps && " + GUTENPRINT_FILTER + " > out.prn");
        run(work, "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r" + DPI, "-sPAPERSIZE=letter",
                "-sOutputFile=direct.png", "page.ps");
        BufferedImage page = ImageIO.read(work.resolve("direct.png").toFile());
        Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(0);
        BufferedImage drawn;
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(1, document.getNumberOfPages());
            drawn = new PDFRenderer(document).renderImageWithDPI(0, DPI, ImageType.RGB);
        }
        // The preview's page has margins of its own: the two are laid over each other by the
        // top left corner of their ink, then each ink (a channel the pixel absorbs) is compared.
        int[] pageCorner = inkCorner(page);
        int[] drawnCorner = inkCorner(drawn);
        int dx = drawnCorner[0] - pageCorner[0];
        int dy = drawnCorner[1] - pageCorner[1];
        String[] inks = {"cyan", "magenta", "yellow"};
        StringBuilder overlaps = new StringBuilder();
        boolean all = true;
        for (int ink = 0; ink < 3; ink++) {
            int shift = 16 - 8 * ink;
            long onPage = 0;
            long onDrawn = 0;
            long onBoth = 0;
            for (int y = 0; y < page.getHeight(); y++) {
                for (int x = 0; x < page.getWidth(); x++) {
                    boolean p = absorbs(page, x, y, shift);
                    boolean d = absorbs(drawn, x + dx, y + dy, shift);
                    onPage += p ? 1 : 0;
                    onDrawn += d ? 1 : 0;
                    onBoth += p && d ? 1 : 0;
                }
            }
            double overlap = (double) onBoth / (onPage + onDrawn - onBoth);
            overlaps.append(String.format(" %s %.2f", inks[ink], overlap));
            all &= onPage > 1000 && overlap >= 0.75;
        }
        assertTrue(all, "each ink's dots overlap the page's (dark pixels in common of those in either):" + overlaps);

        // The picture mixes the inks as paper does: the blocks of two inks come out red, green and blue.
        Tool.run(work, "preview", "out.prn", "--preview", "out.png").expect(0);
        BufferedImage picture = ImageIO.read(work.resolve("out-1.png").toFile());
        int[] mixes = new int[3];
        for (int y = 0; y < picture.getHeight(); y++) {
            for (int x = 0; x < picture.getWidth(); x++) {
                int rgb = picture.getRGB(x, y);
                int r = rgb >> 16 & 0xFF;
                int g = rgb >> 8 & 0xFF;
                int b = rgb & 0xFF;
                if (r > g + 80 && r > b + 80) mixes[0]++;
                if (g > r + 50 && g > b + 50) mixes[1]++;
                if (b > r + 50 && b > g + 50) mixes[2]++;
            }
        }
        assertTrue(mixes[0] > 2000 && mixes[1] > 2000 && mixes[2] > 2000,
                "red, green and blue pixels in the picture: " + mixes[0] + ", " + mixes[1] + ", " + mixes[2]);
    }

    /** Whether the pixel takes up much of the light of one channel (16: red, cyan ink; 8: green, magenta; 0: blue, yellow). */
    private static boolean absorbs(BufferedImage image, int x, int y, int shift) {
        if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight()) return false;
        return (image.getRGB(x, y) >> shift & 0xFF) < INK;
    }

    /** The left and top of the ink of any channel. */
    private static int[] inkCorner(BufferedImage image) {
        int left = image.getWidth();
        int top = image.getHeight();
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                if (!absorbs(image, x, y, 16) && !absorbs(image, x, y, 8) && !absorbs(image, x, y, 0)) continue;
                left = Math.min(left, x);
                top = Math.min(top, y);
            }
        }
        if (left == image.getWidth()) fail("no ink on the page");
        return new int[] {left, top};
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("writers")
    void thePageIsDrawnAtItsSizeAndPlace(String writer, String command, List<String> options) throws Exception {
        Path work = Files.createDirectories(dir.resolve(writer.replace(' ', '-')));
        Files.copy(dir.resolve("page.ps"), work.resolve("page.ps"));
        run(work, "ppdc", "-d", "ppd", "/usr/share/cups/drv/sample.drv");
        run(work, "sh", "-c", command);

        List<String> args = new ArrayList<>(List.of("preview"));
        args.addAll(options);
        args.addAll(List.of("--config", Tool.DATA.resolve("printer.ini").toString(), "out.prn", "--preview", "out.pdf"));
        Tool.Run preview = Tool.run(work, args.toArray(new String[0])).expect(0);
        assertTrue(preview.out.matches("(?s).*preview out\\.pdf: [12] sheets? of 66 lines.*"), preview.out);
        assertTrue(!preview.out.contains("not known"), preview.out);

        BufferedImage drawn;
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            // The filter feeds a little past the page's end before its form feed, as the printer
            // then does: a second, blank sheet comes out.
            for (int blank = 1; blank < document.getNumberOfPages(); blank++) {
                BufferedImage image = new PDFRenderer(document).renderImageWithDPI(blank, DPI, ImageType.GRAY);
                assertTrue(blankPage(image), "sheet " + (blank + 1) + " is blank");
            }
            PDPage page = document.getPage(0);
            // The page is the form: wider when the dots reach past 80 columns.
            assertTrue(page.getMediaBox().getWidth() >= 612 - 0.5, "page width " + page.getMediaBox().getWidth());
            assertEquals(792, page.getMediaBox().getHeight(), 0.5);
            boolean picture = false;
            for (COSName name : page.getResources().getXObjectNames()) {
                picture |= page.getResources().isImageXObject(name);
            }
            assertTrue(picture, "the dots are a picture");
            assertEquals("", new PDFTextStripper().getText(document).trim(), "no characters on the page");
            drawn = new PDFRenderer(document).renderImageWithDPI(0, DPI, ImageType.GRAY);
        }

        int[] expected = ink(direct);
        int[] found = ink(drawn);
        // The frame: its width and height.
        assertEquals(expected[2] - expected[0], found[2] - found[0], SIZE_TOLERANCE, "frame width");
        assertEquals(expected[3] - expected[1], found[3] - found[1], SIZE_TOLERANCE, "frame height");
        // Its place, on the preview's page that leaves a quarter inch left of the carriage's first column.
        assertEquals(expected[0], found[0], PLACE_TOLERANCE, "frame left");
        assertEquals(expected[1], found[1], PLACE_TOLERANCE, "frame top");
        // The disc: its width across the frame's middle row, and its centre within the frame.
        int[] discExpected = disc(direct, expected);
        int[] discFound = disc(drawn, found);
        assertEquals(discExpected[1] - discExpected[0], discFound[1] - discFound[0], SIZE_TOLERANCE, "disc width");
        assertEquals(discExpected[0] - expected[0], discFound[0] - found[0], SIZE_TOLERANCE, "disc left within the frame");
    }

    /** The bounds of the ink: left, top, right, bottom (exclusive). */
    private static int[] ink(BufferedImage image) {
        int left = image.getWidth();
        int top = image.getHeight();
        int right = 0;
        int bottom = 0;
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                if (!inked(image, x, y)) continue;
                left = Math.min(left, x);
                top = Math.min(top, y);
                right = Math.max(right, x + 1);
                bottom = Math.max(bottom, y + 1);
            }
        }
        if (right == 0) fail("no ink on the page");
        return new int[] {left, top, right, bottom};
    }

    private static boolean blankPage(BufferedImage image) {
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                if (inked(image, x, y)) return false;
            }
        }
        return true;
    }

    /** The disc's left and right ends on the frame's middle row, between the frame's sides. */
    private static int[] disc(BufferedImage image, int[] frame) {
        int y = (frame[1] + frame[3]) / 2;
        int left = -1;
        int right = -1;
        for (int x = frame[0] + DPI / 2; x < frame[2] - DPI / 2; x++) {
            if (!inked(image, x, y)) continue;
            if (left < 0) left = x;
            right = x + 1;
        }
        if (left < 0) fail("no disc on the frame's middle row");
        return new int[] {left, right};
    }

    private static boolean inked(BufferedImage image, int x, int y) {
        return (image.getRGB(x, y) & 0xFF) < INK;
    }

    private static void run(Path work, String... command) throws IOException, InterruptedException {
        Path log = work.resolve("command.log");
        Process process = new ProcessBuilder(command).directory(work.toFile()).redirectErrorStream(true)
                .redirectOutput(log.toFile()).start();
        if (!process.waitFor(TIMEOUT_SECONDS, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail(String.join(" ", command) + " did not finish in " + TIMEOUT_SECONDS + " s");
        }
        assertEquals(0, process.exitValue(), () -> String.join(" ", command) + " failed:\n" + readQuietly(log));
    }

    private static String readQuietly(Path file) {
        try {
            return Files.readString(file, StandardCharsets.ISO_8859_1);
        } catch (IOException e) {
            return e.toString();
        }
    }

}
