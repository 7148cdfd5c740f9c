// Print requests after a fuzzed configuration. The input is
//     <configuration file> 00 <text> 00 <command> [00 <command> ...]
// and each command runs as one request with that text, on the recording port and the
// fake clock. Request i answers its first i % 4 status questions "not ready", so INIT and
// INP both fail and wait, but nothing waits for ever; on odd requests the port throws at
// a call chosen by the command's length, as a Java port may.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config.h"
#include "config_file.h"
#include "driver_state.h"
#include "fake_clock.h"
#include "interpreter.h"
#include "recording_port.h"
#include "result.h"

namespace {

using namespace zt7310;

constexpr unsigned char kSection[] = "F";
constexpr int kMaxRequests = 4;

void check(bool condition) {
    if (!condition) std::abort();
}

// Splits at 00 bytes.
std::vector<std::string> parts(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> split(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) split.emplace_back();
        else split.back().push_back(static_cast<char>(data[i]));
    }
    return split;
}

// What the text must become on the printer, written out from the rules for '$'.
std::string expectedOutput(const std::string& text) {
    const std::string currency(reinterpret_cast<const char*>(g_driver.currency),
                               strnlen(reinterpret_cast<const char*>(g_driver.currency), kMaxSequenceLength));
    std::string dollar = currency;
    if (currency == "\xA3\xA4") dollar = "\xA3\xA4";  // ￥
    if (currency == "$") dollar = "\x1C\x2E\x1B\x5B\x24\x1C\x26";
    std::string output;
    for (char byte : text) output += byte == '$' ? dollar : std::string(1, byte);
    return output;
}

// Everything a request must leave as it is: every sequence but slot 6 (CPI keeps its
// digits there) and the currency code.
struct Loaded {
    unsigned char sequences[kBufferedSlots][kSequenceSize];
    unsigned char currency[kSequenceSize];
};

Loaded loaded() {
    Loaded copy;
    std::memcpy(copy.sequences, g_driver.sequences, sizeof copy.sequences);
    std::memcpy(copy.currency, g_driver.currency, sizeof copy.currency);
    std::memset(copy.sequences[kSlotColumnSpacing], 0, kSequenceSize);
    return copy;
}

void runRequest(int index, const std::string& command, const std::string& text) {
    testing::resetPort();
    testing::RecordingPort& port = testing::port();
    port.statusAnswers.assign(static_cast<std::size_t>(index % 4), -1);
    if (index % 2 == 1) port.throwOnCall = static_cast<int>(command.size() % 7);
    testing::sleeps().clear();
    const Loaded before = loaded();
    const int result = interpretCommands(reinterpret_cast<const unsigned char*>(command.c_str()),
                                         reinterpret_cast<const unsigned char*>(text.c_str()));

    const Loaded after = loaded();
    check(std::memcmp(&before, &after, sizeof before) == 0);
    check(g_driver.pageLength >= 0 && g_driver.pageLength <= 127);
    if (port.faulted) {
        check(result == kPortException);
        return;
    }
    check(result == kOk || result == kStatusFailed || result == kMissingArgument || result == kBadArgument);
    // A request that printed its text (no PAUSE, which closes the port) ends with it.
    const std::string output = expectedOutput(text);
    if (result == kOk && port.closes == 0 && !output.empty()) {
        check(!port.writes.empty() && port.writes.back() == output);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> split = parts(data, size);
    if (split.size() < 3) return -1;
    g_driver = DriverState{};
    fuzz::writeConfigFile(reinterpret_cast<const std::uint8_t*>(split[0].data()), split[0].size());
    loadSequences(kSection);
    const std::string& text = split[1];
    for (std::size_t i = 2; i < split.size() && i < 2 + kMaxRequests; ++i) {
        runRequest(static_cast<int>(i - 2), split[i], text);
    }
    return 0;
}
