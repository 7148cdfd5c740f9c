package zt7310.tooltest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The sample job through the real library into the virtual printer, with a preview. */
class SampleJobTest {
    @TempDir static Path user;
    static Tool.Run run;

    @BeforeAll
    static void runTheSampleJob() throws IOException, InterruptedException {
        Tool.userDir(user, Tool.SOURCE.resolve("examples/booklet.job"), Tool.DATA.resolve("printer.ini"));
        run = Tool.run(user, "run", "booklet.job", "--config", "printer.ini", "--preview", "booklet.png").expect(0);
    }

    /**
     * Every driver call, every write with its meaning, each result, the text grid. After a
     * deliberate change, rebuild it with the command above and read the difference.
     */
    @Test
    void transcriptIsTheGoldenOne() throws IOException {
        assertEquals(Files.readString(Tool.DATA.resolve("booklet.transcript"), StandardCharsets.UTF_8), run.out);
    }

    /** Rows and columns are numbered as the job's ABSROW and ABSCOL count them; row 28 is row 4 of page 2. */
    @ParameterizedTest(name = "page {0} row {1} column {2}: {3}")
    @CsvSource({
        "1, 3, 25, 活",       // the heading, double width: each character takes four columns
        "1, 3, 29, 期",
        "1, 3, 66, 第 1 页",  // printed after a reverse feed from row 11
        "1, 5, 5, 户名：示例客户",
        "1, 5, 41, 账号：6222 0210 0123 4567",
        "1, 9, 48, ￥5,000.00",  // '$' became the section's currency symbol
        "1, 11, 62, ￥13,281.60",
        "1, 14, 5, 注：",      // compressed print still takes whole cells in the grid
        "2, 3, 5, 续页",       // after the eject
        "2, 5, 48, ￥12.35",
    })
    void gridHasTheTextWhereTheJobPutIt(int page, int row, int column, String text) {
        String found = Grid.at(run.out, page, row, column);
        assertTrue(found != null && found.startsWith(text), () -> "found \"" + found + "\"\n" + run.out);
    }

    /** The picture is as large as the tool says, shows both pages apart, and each holds ink. */
    @Test
    void pictureShowsTwoInkedPages() throws IOException {
        BufferedImage image = ImageIO.read(user.resolve("booklet.png").toFile());
        Matcher reported = Pattern.compile("preview booklet.png: 2 pages, (\\d+)x(\\d+) pixels").matcher(run.out);
        assertTrue(reported.find(), run.out);
        assertEquals(Integer.parseInt(reported.group(1)), image.getWidth());
        assertEquals(Integer.parseInt(reported.group(2)), image.getHeight());

        int desk = image.getRGB(0, 0);
        List<int[]> pages = new ArrayList<>();  // each {first row, last row}
        for (int y = 0; y < image.getHeight(); y++) {
            int deskPixels = 0;
            for (int x = 0; x < image.getWidth(); x++) deskPixels += image.getRGB(x, y) == desk ? 1 : 0;
            boolean paper = deskPixels < image.getWidth() / 2;
            if (paper && (pages.isEmpty() || pages.get(pages.size() - 1)[1] != y - 1)) pages.add(new int[] {y, y});
            if (paper) pages.get(pages.size() - 1)[1] = y;
        }
        assertEquals(2, pages.size(), "pages in the picture");
        for (int[] page : pages) {
            int ink = 0;
            for (int y = page[0]; y <= page[1]; y++) {
                for (int x = 0; x < image.getWidth(); x++) {
                    int rgb = image.getRGB(x, y);
                    int luminance = ((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3;
                    if (luminance < 100) ink++;
                }
            }
            // Guides and labels are light; only printed characters are this dark.
            assertTrue(ink > 300, "dark pixels on the page from y " + page[0] + ": " + ink);
        }
    }
}
