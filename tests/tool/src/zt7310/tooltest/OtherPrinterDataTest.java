package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static zt7310.tooltest.CommandSetTest.hex;

import java.awt.image.BufferedImage;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.apache.pdfbox.pdmodel.PDDocument;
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
 * What the preview makes of data that is not plain text and bit images for this printer,
 * previewed as a new user would, in a folder without a configuration: another printer's
 * language is named and nothing drawn (exit 2), in a capture and in what print and run
 * send; data the reading cannot follow stops the drawing where it lost its way (exit 1); a
 * Western job reads without options.
 */
class OtherPrinterDataTest {
    private static final long TIMEOUT_SECONDS = 120;

    @TempDir static Path dir;

    @BeforeAll
    static void aPage() throws Exception {
        Files.writeString(dir.resolve("page.ps"), "%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Hello) show\n"
                + "72 72 moveto 540 720 lineto stroke showpage\n", StandardCharsets.US_ASCII);
    }

    /** Writers of other languages: Ghostscript's devices, and a plotter job written by hand. */
    static Stream<Arguments> otherLanguages() {
        return Stream.of(
            Arguments.of("ljet4", "PCL (a page printer's command language)"),
            Arguments.of("escp", "PCL (a page printer's command language)"),
            Arguments.of("ljet4pjl", "PJL (a page printer's job language) for PCL"),
            Arguments.of("pxlmono", "PJL (a page printer's job language) for PCLXL"),
            Arguments.of("lp8000", "EJL (a page printer's job language) for ESC/PAGE"),
            Arguments.of("ps2write", "PostScript"),
            Arguments.of("pdfwrite", "PDF"),
            Arguments.of("hpgl", "HP-GL/2 (a plotter language)"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("otherLanguages")
    void anotherPrintersLanguageIsNamedAndNotDrawn(String device, String language) throws Exception {
        Path work = Files.createDirectories(dir.resolve(device));
        if (device.equals("hpgl")) {
            Files.writeString(work.resolve("out.prn"), "IN;SP1;PU100,100;PD2000,2000;PU;SP0;\n", StandardCharsets.US_ASCII);
        } else {
            gs(work, device);
        }
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(2);
        assertEquals("zt7310: capture out.prn is " + language + ", not data for this printer: nothing drawn\n", preview.err);
        assertFalse(Files.exists(work.resolve("out.pdf")), "no PDF");
    }

    /** A page of PostScript as a job file's texts, one line each. */
    private static final String POSTSCRIPT_JOB = "| %!PS-Adobe-3.0\nLF | /Helvetica findfont 24 scalefont setfont\n"
            + "LF | 72 700 moveto (Hello) show showpage\n";
    /** A page printer's reset, orientation, font and text, as a request's text. */
    private static final String PCL_TEXT = "| \u001BE\u001B&l0O\u001B(s0p12h10v0s0b3THello\u001BE";

    /** Runs whose driver sends another printer's language, and what each must say; the line's outcome stays the exit. */
    static Stream<Arguments> runsInAnotherLanguage() {
        String postscript = "PostScript, not data for this printer";
        String pcl = "PCL (a page printer's command language), not data for this printer";
        return Stream.of(
            Arguments.of("run, capture and PDF", List.of("run", "job.txt", "--capture", "out.prn", "--preview", "out.pdf"), 2,
                    "to capture file out.prn is " + postscript + ": nothing drawn"),
            Arguments.of("print, pictures, no printer", List.of("print", PCL_TEXT, "--preview", "out.png"), 2,
                    "is " + pcl + ": nothing drawn"),
            Arguments.of("print, capture only", List.of("print", PCL_TEXT, "--capture", "out.prn"), 2,
                    "to capture file out.prn is " + pcl),
            Arguments.of("run, printer device, PDF", List.of("run", "job.txt", "--device", "lp0", "--preview", "out.pdf"), 0,
                    "to device lp0 is " + postscript + ": nothing drawn"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("runsInAnotherLanguage")
    void aRunThatSendsAnotherLanguageIsNamedAndNotDrawn(String name, List<String> args, int status, String said) throws Exception {
        Path work = Files.createDirectories(dir.resolve("run-" + name.replaceAll("\\W+", "-")));
        Files.writeString(work.resolve("job.txt"), POSTSCRIPT_JOB, StandardCharsets.UTF_8);
        Files.createFile(work.resolve("lp0"));
        List<String> command = new java.util.ArrayList<>(args);
        command.addAll(List.of("--config", Tool.DATA.resolve("printer.ini").toString()));
        Tool.Run run = Tool.run(work, command.toArray(new String[0])).expect(status);
        assertEquals("zt7310: what the driver wrote " + said + "\n", run.err);
        assertFalse(Files.exists(work.resolve("out.pdf")), "no PDF");
        assertFalse(Files.exists(work.resolve("out-1.png")), "no picture");
        assertFalse(run.out.contains("sheet 1 of"), "no text grid: " + run.out);
        // The bytes were sent all the same: the capture, or the device, has them.
        Path sent = Files.exists(work.resolve("out.prn")) ? work.resolve("out.prn") : work.resolve("lp0");
        String start = args.get(0).equals("run") ? "%!PS-Adobe-3.0\n/Helvetica" : "\u001BE\u001B&l0O";
        if (!name.contains("no printer")) {
            assertTrue(Files.readString(sent, StandardCharsets.ISO_8859_1).startsWith(start), "sent: " + sent);
        }
        // The same bytes previewed as a capture are refused alike.
        if (Files.exists(work.resolve("out.prn"))) {
            Tool.Run preview = Tool.run(work, "preview", "out.prn").expect(2);
            assertTrue(preview.err.contains(said.startsWith("to capture") ? said.substring(said.indexOf(" is ") + 4).replace(": nothing drawn", "")
                    : said), preview.err);
        }
    }

    @Test
    void aRunOfThisPrintersDataIsDrawnAsBefore() throws Exception {
        Path work = Files.createDirectories(dir.resolve("run-plain"));
        Tool.Run run = Tool.run(work, "print", "--config", Tool.DATA.resolve("printer.ini").toString(), "--capture", "out.prn",
                "--preview", "out.pdf", "|    %! Rate 5%! IN; not a plotter", "LF | Hello").expect(0);
        assertEquals("", run.err);
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals("%! Rate 5%! IN; not a plotter\nHello", new PDFTextStripper().getText(document).trim());
        }
    }

    @Test
    void dataTheReadingCannotFollowStopsTheDrawing() throws Exception {
        // A colour jet printer's own data: its commands are not this printer's.
        Path work = Files.createDirectories(dir.resolve("jetp3852"));
        gs(work, "jetp3852");
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(1);
        assertTrue(preview.err.matches("zt7310: capture out\\.prn: the reading lost its way at byte \\d+: .*; nothing after it is drawn\n"),
                preview.err);
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(1, document.getNumberOfPages());
            String text = new PDFTextStripper().getText(document).replaceAll("[\\s\u00a0]", "");
            assertTrue(text.length() < 40, "a few stray characters at most: " + text);
        }
    }

    @Test
    void serveKeepsAnotherLanguagesJobAndNamesIt() throws Exception {
        Path work = Files.createDirectories(dir.resolve("serve"));
        gs(work, "ljet4");
        VirtualPrinter printer = VirtualPrinter.start(work);
        try {
            assertTrue(printer.output().contains("virtual printer, the standard command set,"), printer.output());
            printer.send(Files.readAllBytes(work.resolve("out.prn")));
            printer.send(RASTER_JOB);
            List<Map<String, String>> jobs = printer.awaitEnded(2);
            assertEquals("the job is PCL (a page printer's command language), not data for this printer",
                    jobs.get(0).get("failure"), jobs.toString());
            assertEquals("0", jobs.get(0).get("pictures"));
            assertArrayEquals(Files.readAllBytes(work.resolve("out.prn")),
                    printer.bytes("/jobs/" + jobs.get(0).get("id") + "/raw.bin"));
            assertEquals("null", jobs.get(1).get("failure"));
            assertEquals("1", jobs.get(1).get("sheets"));
        } finally {
            printer.close();
        }
    }

    /** The smallest case: an inkjet's remote mode, graphics mode and ESC i with 8,640 high bytes. */
    private static final byte[] RASTER_JOB = hex("1B 40 1B 28 52 08 00 00 52 45 4D 4F 54 45 31 50 4D 02 00 00 00 1B 00 00 00"
            + " 1B 28 47 01 00 01 1B 69 00 00 02 B4 00 30 00 C0 x8640 0C");

    @Test
    void remoteModeAndRasterRowsDrawAPictureAndNoText() throws Exception {
        Path work = Files.createDirectories(dir.resolve("raster"));
        Files.write(work.resolve("out.prn"), RASTER_JOB);
        Tool.Run preview = Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(0);
        assertTrue(preview.out.startsWith("no etc/Zt7310Driver.ini here: read with the standard command set alone"), preview.out);
        assertFalse(preview.out.contains("not known"), preview.out);
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(1, document.getNumberOfPages());
            assertEquals(612, document.getPage(0).getMediaBox().getWidth(), 0.5);
            assertEquals("", new PDFTextStripper().getText(document).trim());
        }
    }

    @Test
    void aWesternJobReadsInPc437AndDoubleHeightStaysOnThePage() throws Exception {
        Path work = Files.createDirectories(dir.resolve("western"));
        // "HIGH", the same in double height at the top of the next sheet, then "Café ┌─┐" in PC437.
        Files.write(work.resolve("out.prn"), hex("1B 40 48 49 47 48 0D 0A 0C 1B 77 01 48 49 47 48 0D 0A 0C"
                + " 1B 40 43 61 66 82 20 DA C4 BF 0D 0A 0C"));
        Tool.run(work, "preview", "out.prn", "--preview", "out.pdf").expect(0);
        try (PDDocument document = PDDocument.load(work.resolve("out.pdf").toFile())) {
            assertEquals(3, document.getNumberOfPages());
            PDFTextStripper stripper = new PDFTextStripper();
            stripper.setStartPage(3);
            stripper.setEndPage(3);
            assertEquals("Café ┌─┐", stripper.getText(document).trim());
            // The letters twice as tall as in normal height, their top on the page.
            PDFRenderer renderer = new PDFRenderer(document);
            int[] normal = inkRows(renderer.renderImageWithDPI(0, 144, ImageType.GRAY));
            int[] high = inkRows(renderer.renderImageWithDPI(1, 144, ImageType.GRAY));
            assertTrue(high[0] > 0, "the double-height line starts below the page's edge: " + high[0]);
            assertTrue(high[1] - high[0] > 1.7 * (normal[1] - normal[0]),
                    "double height: " + (high[1] - high[0]) + " pixels against " + (normal[1] - normal[0]));
        }
    }

    /** The first and last rows with ink, of the page's first inch. */
    private static int[] inkRows(BufferedImage image) {
        int first = -1;
        int last = -1;
        for (int y = 0; y < Math.min(image.getHeight(), 144); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                if ((image.getRGB(x, y) & 0xFF) < 128) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
            }
        }
        return new int[] {first, last + 1};
    }

    private static void gs(Path work, String device) throws Exception {
        Process process = new ProcessBuilder("gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device,
                "-sPAPERSIZE=letter", "-sOutputFile=out.prn", dir.resolve("page.ps").toString())
                .directory(work.toFile()).redirectErrorStream(true).redirectOutput(work.resolve("gs.log").toFile()).start();
        assertTrue(process.waitFor(TIMEOUT_SECONDS, TimeUnit.SECONDS), "gs " + device + " finished");
        assertEquals(0, process.exitValue(), Files.readString(work.resolve("gs.log"), StandardCharsets.ISO_8859_1));
    }
}
