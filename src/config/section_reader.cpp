#include "section_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "config_observer.h"
#include "diagnostics.h"

namespace zt7310 {

namespace {

#ifdef _WIN32
constexpr char kConfigDirectory[] = ".\\etc\\";
#else
constexpr char kConfigDirectory[] = "./etc/";
#endif

// Closes the configuration file on every way out of readSection.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

// A header holds a '[' before the first ']', and any ';' stands after both; its name is
// what lies between them. Runs on every line of the search, so it only scans the line
// further when it holds a '['. Returns the name, or null when the line is no header.
const char* headerName(const char* line, std::size_t& nameLength) {
    const char* open = std::strchr(line, '[');
    if (open == nullptr) return nullptr;
    const char* close = std::strchr(line, ']');
    if (close == nullptr || close < open) return nullptr;
    const char* semicolon = std::strchr(line, ';');
    if (semicolon != nullptr && semicolon < close) return nullptr;
    nameLength = static_cast<std::size_t>(close - open - 1);
    return open + 1;
}

bool isHeaderOf(const char* line, const unsigned char* section, std::size_t sectionLength) {
    std::size_t nameLength = 0;
    const char* name = headerName(line, nameLength);
    const bool matches = name != nullptr && nameLength == sectionLength && std::memcmp(name, section, nameLength) == 0;
    if (ConfigObserver* observer = configObserver()) observer->searchedLine(line, name, nameLength);
    return matches;
}

// The key runs from the start of the line to the first '=' that follows a byte other
// than '=', so leading '=' bytes belong to it; the value is the next run without '='.
// Nothing is trimmed. A line of nothing but '=' gives an empty key and value.
void splitEntry(const char* line, std::size_t length, Entry& entry) {
    const char* end = line + length;
    const char* keyBody = std::find_if(line, end, [](char byte) { return byte != '='; });
    if (keyBody == end) return;
    const char* keyEnd = std::find(keyBody, end, '=');
    entry.key.assign(line, keyEnd);
    const char* valueStart = std::find_if(keyEnd, end, [](char byte) { return byte != '='; });
    entry.value.assign(valueStart, std::find(valueStart, end, '='));
}

bool isLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

// Reads entry lines up to a blank line, a line starting with '[' or the end of the file.
// A line is a C string: bytes after a 00 byte are not part of it.
void readEntries(std::FILE* file, char (&line)[kLineSize], EntryTable& entries) {
    ConfigObserver* observer = configObserver();
    while (std::fgets(line, kLineSize, file) != nullptr) {
        if (line[0] == '[') return;
        std::size_t length = std::strlen(line);
        while (length > 0 && isLineEnd(line[length - 1])) --length;
        if (length == 0) return;
        entries.emplace_back();
        splitEntry(line, length, entries.back());
        if (observer != nullptr) observer->entryLine(line, entries.back());
    }
}

}  // namespace

bool readSection(const char* fileName, const unsigned char* section, EntryTable& table, SectionMiss* miss) {
    SectionMiss ignored = SectionMiss::kNone;
    SectionMiss& why = miss != nullptr ? *miss : ignored;
    why = SectionMiss::kNotFound;
    try {
        const std::string path = std::string(kConfigDirectory) + fileName;
        FileCloser config{std::fopen(path.c_str(), "r")};
        if (config.file == nullptr) {
            logCannotOpen(path.c_str());
            why = SectionMiss::kFileNotOpened;
            return false;
        }
        const std::size_t sectionLength = std::strlen(reinterpret_cast<const char*>(section));
        char line[kLineSize];
        bool found = false;
        while (!found && std::fgets(line, kLineSize, config.file) != nullptr) {
            found = isHeaderOf(line, section, sectionLength);
        }
        if (!found) return false;
        EntryTable entries;
        readEntries(config.file, line, entries);
        table.swap(entries);
        why = SectionMiss::kNone;
        return true;
    } catch (const std::bad_alloc&) {
        // A section too large for memory: report it like a missing one rather than let
        // the exception reach the Java caller.
        return false;
    }
}

}  // namespace zt7310
