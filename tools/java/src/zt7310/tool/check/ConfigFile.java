package zt7310.tool.check;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import zt7310.tool.common.Gbk;
import zt7310.tool.driver.Inspector;

/** The configuration file the library reads, line by line as its reader takes it. */
public final class ConfigFile {
    /** A line the search takes as a section header. */
    public static final class Header {
        final int line;
        final byte[] name;

        Header(int line, byte[] name) {
            this.line = line;
            this.name = name;
        }

        String name() {
            return Gbk.show(name);
        }
    }

    /** A line stored as an entry of a section. */
    public static final class Entry {
        final int line;
        final byte[] key;
        final byte[] value;
        /** The line as read, without its line end. */
        final byte[] text;

        Entry(int line, byte[] key, byte[] value, byte[] text) {
            this.line = line;
            this.key = key;
            this.value = value;
            int end = text.length;
            while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) end--;
            this.text = Arrays.copyOf(text, end);
        }
    }

    /** A section as the driver reads it: its header and its entries. */
    public static final class SectionLines {
        Header header;
        final List<Entry> entries = new ArrayList<>();
    }

    private ConfigFile() {}

    public static List<Header> headers() {
        List<Header> headers = new ArrayList<>();
        Inspector.searchHeaders(new Collector() {
            @Override public void header(int line, byte[] name) {
                headers.add(new Header(line, name));
            }
        });
        return headers;
    }

    /** The names of the sections, each once, in file order. */
    public static List<String> names(List<Header> headers) {
        Set<String> names = new LinkedHashSet<>();
        for (Header header : headers) names.add(header.name());
        return new ArrayList<>(names);
    }

    /** The section the driver reads for this name, or null when no header names it. */
    public static SectionLines section(byte[] name) {
        SectionLines section = new SectionLines();
        boolean found = Inspector.readSection(name, new Collector() {
            @Override public void header(int line, byte[] headerName) {
                if (Arrays.equals(headerName, name)) section.header = new Header(line, headerName);
            }

            @Override public void entry(int line, byte[] key, byte[] value, byte[] text) {
                section.entries.add(new Entry(line, key, value, text));
            }
        });
        return found ? section : null;
    }

    private abstract static class Collector implements Inspector.Lines {
        @Override public void header(int line, byte[] name) {}

        @Override public void entry(int line, byte[] key, byte[] value, byte[] text) {}
    }
}
