// Reading and loading a section: the input is a section name, one LF byte, then the
// bytes of the configuration file. Any section name and any file must leave the driver
// intact: either every slot and the currency code are replaced by 00-terminated
// sequences, or (the file or section is missing) nothing is touched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config.h"
#include "config_file.h"
#include "driver_state.h"
#include "result.h"

namespace {

using zt7310::DriverState;
using zt7310::g_driver;

constexpr unsigned char kMarker = 0xEE;

bool terminated(const unsigned char (&sequence)[zt7310::kSequenceSize]) {
    return std::memchr(sequence, 0, sizeof sequence) != nullptr;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zt7310::fuzz::enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* lineEnd = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
    if (lineEnd == nullptr) return -1;
    // The name is a 00-terminated byte string, as readCfg hands it over.
    const std::string section(reinterpret_cast<const char*>(data), static_cast<std::size_t>(lineEnd - data));
    const std::size_t nameEnd = static_cast<std::size_t>(lineEnd - data) + 1;
    zt7310::fuzz::writeConfigFile(data + nameEnd, size - nameEnd);

    std::memset(&g_driver, kMarker, sizeof g_driver);
    g_driver.pauseRequested = true;  // a bool must hold one of its two values
    DriverState before;
    std::memcpy(&before, &g_driver, sizeof before);

    const int result = zt7310::loadSequences(reinterpret_cast<const unsigned char*>(section.c_str()));

    check(result == zt7310::kOk || result == zt7310::kConfigFileUnreadable || result == zt7310::kSectionNotFound ||
          result == zt7310::kNoKnownKeys);
    if (result != zt7310::kOk) {
        check(std::memcmp(&before, &g_driver, sizeof before) == 0);
        return 0;
    }
    for (int slot = 0; slot < zt7310::kLoadedSlots; ++slot) check(terminated(g_driver.sequences[slot]));
    check(terminated(g_driver.currency));
    // Slot 35, the pause request and the print position are not the loader's.
    const int last = zt7310::kBufferedSlots - 1;
    check(std::memcmp(before.sequences[last], g_driver.sequences[last], zt7310::kSequenceSize) == 0);
    check(before.pauseRequested == g_driver.pauseRequested);
    check(g_driver.line == before.line && g_driver.column == before.column &&
          g_driver.pageLength == before.pageLength);
    return 0;
}
