#include "interpreter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "actions.h"
#include "clock.h"
#include "driver_state.h"
#include "fixed_bytes.h"
#include "keywords.h"
#include "port.h"
#include "result.h"
#include "tokens.h"

namespace zt7310 {

namespace {

constexpr unsigned kResetSettleMillis = 100;
constexpr unsigned kStatusPollMillis = 300;

// Asks the paper status until it is not negative, without limit while a live port answers:
// applications rely on this blocking until paper is inserted. Without a port, or once the
// port has thrown, there is nothing to wait for.
int waitUntilReady() {
    for (;;) {
        const int status = portStatus(kStatusQueryPaper);
        if (portFaulted()) return kPortException;
        if (status >= 0) return kOk;
        if (!portBound()) return kNoPort;
        sleepMillis(kStatusPollMillis);
    }
}

int initialisePrinter() {
    sleepMillis(kStatusPollMillis);
    if (int result = sendSlot(kSlotReset); result != kOk) return result;
    const int status = portStatus(kStatusQueryInit);
    if (portFaulted()) return kPortException;
    if (!portBound()) return kNoPort;
    if (status < 0) return kStatusFailed;
    return waitUntilReady();
}

// The decimal digits of value (0..kMaxCpi, so at most three), without leading zeros, and a
// 00 after them; the number of digits. Requests set the spacing often: no formatted output.
int writeDecimal(unsigned value, unsigned char* out) {
    unsigned char reversed[3];
    int count = 0;
    do {
        reversed[count++] = static_cast<unsigned char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    out[count] = 0;
    return count;
}

int setColumnSpacing(std::int32_t n) {
    // The digits replace whatever followed the prefix and stay there until the next
    // CPI or load.
    unsigned char* slot = g_driver.sequences[kSlotColumnSpacing];
    const int digits = writeDecimal(static_cast<unsigned>(n), slot + kColumnSpacingPrefix);
    return sendBytes(slot, kColumnSpacingPrefix + digits);
}

int setLineSpacing(std::int32_t n) {
    if (n == 0) return kOk;
    // The argument byte follows the configured sequence for this one write; the slot
    // itself stays as loaded, even when it is full.
    unsigned char bytes[kSequenceSize + 1];
    const int length = storedLength(g_driver.sequences[kSlotLineSpacing]);
    std::memcpy(bytes, g_driver.sequences[kSlotLineSpacing], static_cast<std::size_t>(length));
    bytes[length] = static_cast<unsigned char>(n);
    return sendBytes(bytes, length + 1);
}

// The argument as read, then against the keyword's range; kOk for a keyword that takes none.
int checkArgument(const KeywordEntry& keyword, const Argument& argument) {
    if (argument.status != kOk) return argument.status;
    const auto value = static_cast<std::uint32_t>(argument.value);
    return value < keyword.argument.lowest || value > keyword.argument.highest ? kBadArgument : kOk;
}

// A missing or bad argument fails its keyword before the keyword does anything; RLTCOL
// alone closes the port then.
int refuseArgument(int code, int status) {
    if (code != kRltCol) return status;
    portClose();
    return portFaulted() ? kPortException : status;
}

// n: the argument, when the keyword takes one.
int runKeyword(const KeywordEntry& keyword, std::int32_t n) {
    if (keyword.action == Action::kNothing) return kOk;
    if (keyword.action == Action::kSendSlot) return sendSlot(keyword.sends[0].slot);
    switch (keyword.code) {
        case kCPI:
            return setColumnSpacing(n);
        case kLPI:
            return setLineSpacing(n);
        case kPause:
            g_driver.pauseRequested = true;
            return kOk;
        case kReset: {
            const int result = sendSlot(kSlotReset);
            if (result == kOk) sleepMillis(kResetSettleMillis);
            return result;
        }
        case kInit:
            return initialisePrinter();
        case kInp:
            return waitUntilReady();
        case kCompress:
            // Always the same number of bytes, 00 bytes of a short sequence included.
            return sendBytes(g_driver.sequences[kSlotCompress], kCompressLength);
        default:
            return runPositionKeyword(keyword.code, n);
    }
}

// Runs the keywords in order as they are read, passing over any other token; kOk, or the
// result of the first that fails.
int runCommand(const unsigned char* command) {
    const unsigned char* cursor = command;
    Step step;
    while (nextStep(cursor, step)) {
        if (step.keyword == nullptr) continue;
        const KeywordEntry& keyword = *step.keyword;
        const int checked = checkArgument(keyword, step.argument);
        const int result = checked == kOk ? runKeyword(keyword, step.argument.value) : refuseArgument(keyword.code, checked);
        if (result != kOk) return result;
    }
    return kOk;
}

// After PAUSE the text goes to the console instead of the printer, and the port closes.
int pauseInsteadOfPrinting(const unsigned char* text) {
    std::fwrite(text, 1, std::strlen(reinterpret_cast<const char*>(text)), stdout);
    std::fflush(stdout);
    const int closed = portClose();
    if (portFaulted()) return kPortException;
    g_driver.pauseRequested = false;
    return closed < 0 ? closed : kOk;
}

}  // namespace

int sendBytes(const unsigned char* bytes, int length) {
    portSend(bytes, length);
    return portFaulted() ? kPortException : kOk;
}

int sendSlot(int slot) {
    return sendBytes(g_driver.sequences[slot], storedLength(g_driver.sequences[slot]));
}

int interpretCommands(const unsigned char* command, const unsigned char* text) {
    // Without a port nothing can be printed, so nothing may look printed.
    if (!portBound()) return kNoPort;
    g_driver.pauseRequested = false;
    if (const int result = runCommand(command); result != kOk) return result;
    if (g_driver.pauseRequested) return pauseInsteadOfPrinting(text);
    return printText(text);
}

}  // namespace zt7310
