package zt7310.tool.preview;

import java.io.PrintStream;
import java.nio.file.Path;
import java.util.List;

/** What the printer received, drawn: a PNG picture and the same pages as a text grid. */
public final class Preview {
    private Preview() {}

    /** writes: the bytes as received, one array per write (a sequence never spans two). */
    public static void show(List<byte[]> writes, PrinterReader reader, Path png, String pngShown, PrintStream out) {
        PagePrinter printer = new PagePrinter();
        for (byte[] write : writes) printer.print(reader.read(write));
        List<Page> pages = printer.pages();
        TextGrid.show(pages, out);
        if (png != null) {
            int[] size = PageImage.write(pages, png);
            out.println("preview " + pngShown + ": " + pages.size() + (pages.size() == 1 ? " page, " : " pages, ")
                    + size[0] + "x" + size[1] + " pixels");
        }
    }
}
