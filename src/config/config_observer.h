// Optional reports of what the section reader and the escape decoder did, for tools that
// check a configuration file. The driver sets none: then each hook is one null test and
// reading and decoding behave exactly as without it.
#pragma once

#include <cstddef>

#include "section_reader.h"

namespace zt7310 {

class ConfigObserver {
public:
    // A piece the search for the section header read (a line, or part of a line longer
    // than kLineSize - 1 bytes). name is the section it heads, or null when it is no header.
    virtual void searchedLine(const char* line, const char* name, std::size_t nameLength) = 0;
    // A piece of the section stored as entry, as read, line end included.
    virtual void entryLine(const char* line, const Entry& entry) = 0;

    enum class Escape {
        kSkipped,   // unknown escape or final backslash: its output position is skipped
        kCutShort,  // a number escape with fewer characters than it takes: the value ended
        kNonDigit,  // a number escape whose characters hold a non-digit: consumed, not sent
        kDropped,   // output beyond the longest sequence: dropped from here on
    };
    // offset and length: the escape's characters in the value, backslash included
    // (for kDropped, the byte whose output was dropped first); position: its output position.
    virtual void escape(Escape kind, std::size_t offset, std::size_t length, int position) = 0;

protected:
    ~ConfigObserver() = default;
};

// The observer the reader and the decoder report to; null (the default) for none.
ConfigObserver* configObserver();
void setConfigObserver(ConfigObserver* observer);

}  // namespace zt7310
