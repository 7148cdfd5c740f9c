package zt7310.tool.check;

import java.util.HashSet;
import java.util.List;
import java.util.Set;
import zt7310.tool.common.Gbk;

/**
 * The checks of a configuration file, the one the library reads (the caller has made it so):
 * its encoding, then section by section as the driver reads them.
 */
public final class ConfigCheck {
    public final Warnings warnings = new Warnings();
    private final List<ConfigFile.Header> headers;
    private final Set<Integer> headerLines = new HashSet<>();
    private final boolean utf8;

    /**
     * bytes: the file as read, which the library reads too; headers: those its search finds;
     * shown: the file as the user named it, in the warnings.
     */
    public ConfigCheck(byte[] bytes, List<ConfigFile.Header> headers, String shown) {
        this.headers = headers;
        for (ConfigFile.Header header : headers) headerLines.add(header.line);
        String encoding = Encoding.utf8Warning(bytes, shown);
        utf8 = encoding != null;
        if (utf8) warnings.add(1, encoding);
    }

    public List<ConfigFile.Header> headers() {
        return headers;
    }

    /** Checks the section that the driver reads for this name; null when no header names it. */
    public SectionCheck section(String name) {
        ConfigFile.SectionLines lines = ConfigFile.section(Gbk.encode(name, "the section name"));
        return lines == null ? null : section(name, lines);
    }

    /** Checks a section already read. */
    public SectionCheck section(String name, ConfigFile.SectionLines lines) {
        checkHeaders(name);
        SectionCheck check = new SectionCheck(name, lines, warnings, utf8);
        check.run(headerLines);
        return check;
    }

    /** Sections of the same name after the first are never read; names should be GBK. */
    private void checkHeaders(String name) {
        Integer first = null;
        for (ConfigFile.Header header : headers) {
            if (!header.name().equals(name)) continue;
            if (first != null) {
                warnings.add(header.line, "[" + name + "] this section is hidden by the one on line " + first
                        + ": the driver reads only the first");
            } else {
                first = header.line;
                if (!utf8 && Gbk.firstInvalid(header.name) >= 0) {
                    warnings.add(header.line, "[" + name + "] the section name holds bytes that are not valid GBK");
                }
            }
        }
    }
}
