// Reading the entries of one named section of the configuration file.
#pragma once

#include <string>
#include <vector>

namespace zt7310 {

// One "key=value" line of a section, as raw bytes; neither part holds a 00 byte.
struct Entry {
    std::string key;
    std::string value;
};

// The entries of a section in file order; it grows with the section, so every line counts.
using EntryTable = std::vector<Entry>;

// One read takes at most kLineSize - 1 bytes of a line; the rest of a longer line
// arrives as further lines.
constexpr int kLineSize = 1024;

// Why a section could not be read.
enum class SectionMiss {
    kNone,
    kFileNotOpened,  // the file cannot be opened
    kNotFound,       // no header names the section (or it is too large for memory)
};

// Opens etc/<fileName> below the current directory and reads the first section whose
// header names section (00-terminated, compared byte for byte). On success the table
// is replaced by the section's entries and the result is true. When the file cannot
// be opened a line is appended to log.txt; when the file or the section is missing
// (or memory runs out) the result is false, the table is left alone and, when miss is
// given, it tells which.
bool readSection(const char* fileName, const unsigned char* section, EntryTable& table,
                 SectionMiss* miss = nullptr);

}  // namespace zt7310
