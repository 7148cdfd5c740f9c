package zt7310.tool.preview;

import java.util.ArrayList;
import java.util.List;

/**
 * The preview's printer: moves its head and prints characters as the pieces of the byte
 * stream say. It knows nothing of the driver's own counters; it only reads what was sent.
 * Every line feed also returns the carriage, and in reverse feeding it goes up a line.
 */
public final class PagePrinter {
    private final List<Page> pages = new ArrayList<>();
    private final PrintModes modes = new PrintModes();
    private Page page = new Page();
    private int row;
    private double x;
    private int column;
    private boolean reverse;

    public PagePrinter() {
        pages.add(page);
    }

    public void print(List<Token> tokens) {
        for (Token token : tokens) {
            if (token.printed != null) {
                printText(token.printed);
            } else {
                move(token.effect);
            }
        }
    }

    /** The pages printed; an eject at the very end starts no page of its own. */
    public List<Page> pages() {
        List<Page> printed = new ArrayList<>(pages);
        if (printed.size() > 1 && printed.get(printed.size() - 1).isEmpty()) printed.remove(printed.size() - 1);
        return printed;
    }

    private void printText(String text) {
        for (int i = 0; i < text.length();) {
            int c = text.codePointAt(i);
            String character = new String(Character.toChars(c));
            int natural = c < 0x80 ? 1 : 2;
            Glyph glyph = new Glyph(row, x, column, character, natural, modes);
            if (c != ' ') page.glyphs.add(glyph);
            x += glyph.width();
            column += glyph.gridWidth();
            i += Character.charCount(c);
        }
    }

    private void move(Effect effect) {
        if (modes.apply(effect)) return;
        switch (effect) {
            case CARRIAGE_RETURN:
                returnCarriage();
                break;
            case LINE_FEED:
                row += reverse ? -1 : 1;
                returnCarriage();
                break;
            case REVERSE_LINE:
                row -= 1;
                returnCarriage();
                break;
            case REVERSE_ON:
                reverse = true;
                break;
            case REVERSE_OFF:
                reverse = false;
                break;
            case EJECT:
                page = new Page();
                pages.add(page);
                row = 0;
                returnCarriage();
                break;
            case RESET:
                modes.clear();
                reverse = false;
                break;
            default:
                break;
        }
    }

    private void returnCarriage() {
        x = 0;
        column = 0;
    }
}
