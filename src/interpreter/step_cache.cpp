#include "step_cache.h"

#include <cstring>

#include "block_scan.h"

namespace zt7310 {

namespace {

// A few entries, each command in the one its hash picks.
constexpr std::size_t kEntries = 8;
CachedSteps g_entries[kEntries];

std::size_t entryOf(const unsigned char* command, std::size_t length) {
    // The padding keeps eight bytes readable from the start of even the shortest command.
    const std::size_t lastWord = length > 8 ? length - 8 : 0;
    const std::uint64_t key = block_scan::load(command) ^ (block_scan::load(command + lastWord) * 31) ^ length;
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 61);
}

}  // namespace

const CachedSteps& cachedSteps(const PaddedBytes& padded) {
    static_assert(kEntries == 8, "entryOf keeps three bits of the hash");
    const unsigned char* command = padded.bytes;
    const std::size_t length = padded.size;
    CachedSteps& entry = g_entries[entryOf(command, length)];
    if (entry.commandLength == length && block_scan::samePaddedBytes(entry.command, command, length)) return entry;
    StepCompiler compiler(command);
    constexpr int kCapacity = static_cast<int>(sizeof entry.steps / sizeof entry.steps[0]);
    entry.count = static_cast<std::uint16_t>(compiler.compile(entry.steps, kCapacity));
    std::memcpy(entry.command, command, length);
    entry.commandLength = static_cast<std::uint16_t>(length);
    return entry;
}

}  // namespace zt7310
