// Print position: the driver moves the head itself with carriage returns, line feeds,
// reverse feeds, ejects and spaces, and keeps the line and column counters to do so.
#include <cstdint>

#include "actions.h"
#include "driver_state.h"
#include "fixed_bytes.h"
#include "keywords.h"
#include "result.h"

namespace zt7310 {

namespace {

// A feed longer than the line counter's range is no page movement; it is cut there so
// that no request turns into an endless run of writes.
constexpr std::int32_t kMaxFeedLines = 32767;
// ABSCOL targets columns 1..205, so at most 204 spaces move the head.
constexpr std::int32_t kMaxColumnTarget = 205;
constexpr std::int32_t kMaxSpaces = kMaxColumnTarget - 1;

struct SpaceRun {
    unsigned char bytes[kMaxSpaces];
};
constexpr SpaceRun makeSpaceRun() {
    SpaceRun run{};
    for (unsigned char& byte : run.bytes) byte = 0x20;
    return run;
}
constexpr SpaceRun kSpaces = makeSpaceRun();
constexpr std::uint32_t kMaxPageLength = 127;

// Counters keep 16 bits and wrap.
std::int16_t wrap16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

std::int32_t wrapping32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

int feedLines(std::int32_t count) {
    const bool reverse = count < 0;
    std::int64_t lines = reverse ? -static_cast<std::int64_t>(count) : count;
    if (lines > kMaxFeedLines) lines = kMaxFeedLines;
    if (reverse) {
        if (int result = sendBytes(kReverseFeedOn, sizeof kReverseFeedOn); result != kOk) return result;
    }
    if (lines != 0) {
        if (int result = sendSlot(kSlotCarriageReturn); result != kOk) return result;
        g_driver.column = 0;
        const unsigned char* line = reverse ? kReverseLine : kForwardLine;
        const int lineLength = reverse ? sizeof kReverseLine : sizeof kForwardLine;
        for (std::int64_t i = 0; i < lines; ++i) {
            if (int result = sendBytes(line, lineLength); result != kOk) return result;
        }
    }
    if (reverse) return sendBytes(kReverseFeedOff, sizeof kReverseFeedOff);
    return kOk;
}

// LF and FF: a line feed, or an eject when the head stands on the last line of the page.
// The line counter is not advanced; only ABSROW and ejects set it.
int feedOrEject() {
    const std::int16_t pageLength = g_driver.pageLength;
    if (pageLength != 0 && g_driver.line + 1 >= pageLength) {
        const int result = sendSlot(kSlotEject);
        g_driver.line = 0;
        g_driver.column = 0;
        return result;
    }
    const int result = sendSlot(kSlotLineFeed);
    g_driver.column = 0;
    return result;
}

int setPageLength(std::int32_t n) {
    if (n == 0) {
        g_driver.pageLength = 1;
    } else if (aboveUnsigned(n, kMaxPageLength)) {
        g_driver.pageLength = static_cast<std::int16_t>(kMaxPageLength);
    } else {
        g_driver.pageLength = static_cast<std::int16_t>(n);
    }
    return kOk;
}

// Target line counted from 1. A target beyond the page ejects once and counts on the
// next page; a target above the head feeds in reverse.
int moveToRow(std::int32_t n) {
    std::int32_t current = g_driver.line;
    const std::int16_t pageLength = g_driver.pageLength;
    if (pageLength != 0 && aboveUnsigned(n, static_cast<std::uint32_t>(pageLength))) {
        if (int result = sendSlot(kSlotEject); result != kOk) return result;
        g_driver.column = 0;
        n = wrapping32(static_cast<std::int64_t>(n) - pageLength);
        current = 0;
    }
    g_driver.line = wrap16(wrapping32(static_cast<std::int64_t>(n) - 1));
    return feedLines(wrapping32(static_cast<std::int64_t>(n) - current - 1));
}

// Target column counted from 1; the head never moves left.
int moveToColumn(std::int32_t n) {
    if (n > kMaxColumnTarget) n = kMaxColumnTarget;
    std::int32_t spaces = n - g_driver.column - 1;
    // A column counter that wrapped negative must not ask for more than a real line holds.
    if (spaces > kMaxSpaces) spaces = kMaxSpaces;
    if (spaces <= 0) return kOk;
    const int result = sendBytes(kSpaces.bytes, spaces);
    g_driver.column = wrap16(g_driver.column + spaces);
    return result;
}

}  // namespace

int runPositionKeyword(int code, std::int32_t n) {
    switch (code) {
        case kCR: {
            const int result = sendSlot(kSlotCarriageReturn);
            g_driver.column = 0;
            return result;
        }
        case kPageLen: return setPageLength(n);
        case kAbsRow: return moveToRow(n);
        case kRltRow: return feedLines(n);
        case kAbsCol: return moveToColumn(n);
        case kLF: case kFF: return feedOrEject();
        default: return kOk;
    }
}

}  // namespace zt7310
