/*
 * Turns the raw answers of serial lines, printer ports, print queues and SNMP agents into a ready
 * or not-ready StatusAnswer, with words that say what was seen. The queue and SNMP mappings
 * collect the items that count against readiness into a trouble list and are not ready when that
 * list is non-empty. In the port, queue and SNMP mappings the query decides how a paper shortage
 * counts: under kQueryOnline it is left to the paper question, and under any other query it makes
 * the printer not ready.
 */
#include "status_mapping.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace zt7310::line {

namespace {

// Masks to the low byte, so 0x1D8 prints as 0xD8.
std::string hexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

void appendItem(std::string& list, const std::string& item) {
    if (!list.empty()) list += ", ";
    list += item;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A reason without its severity suffix.
std::string reasonKeyword(const std::string& reason) {
    // Strips only the first suffix that matches: media-empty-error gives media-empty, and a reason
    // with none of the three suffixes is returned whole.
    for (const char* suffix : {"-error", "-warning", "-report"}) {
        if (endsWith(reason, suffix)) return reason.substr(0, reason.size() - std::string(suffix).size());
    }
    return reason;
}

bool isOneOf(const std::string& keyword, std::initializer_list<const char*> keywords) {
    for (const char* candidate : keywords) {
        if (keyword == candidate) return true;
    }
    return false;
}

bool isPaperReason(const std::string& keyword) {
    return isOneOf(keyword, {"media-empty", "media-needed", "input-tray-missing"});
}

bool isOfflineReason(const std::string& keyword) {
    return isOneOf(keyword, {"offline", "paused", "shutdown", "stopped", "media-jam", "door-open", "cover-open",
                             "interlock-open", "output-area-full", "moving-to-paused"});
}

}  // namespace

const char* readyLineName(ReadyLine line) {
    switch (line) {
        case ReadyLine::dsr: return "DSR";
        case ReadyLine::cts: return "CTS";
        case ReadyLine::none: return "none";
    }
    return "?";
}

StatusAnswer modemLineStatus(const DeviceAnswer& answer, ReadyLine line) {
    // With no ready line chosen the device's answer is not looked at. A device without modem lines
    // also counts as ready, but a failed read does not.
    if (line == ReadyLine::none) return StatusAnswer::ready("not asked (the line's ready setting is none): ready");
    if (answer.kind == DeviceAnswer::Kind::cannotTell) {
        return StatusAnswer::ready("the device has no modem lines to ask (" + answer.why + "): answered ready");
    }
    if (answer.kind == DeviceAnswer::Kind::failed) {
        return StatusAnswer::notReady("the modem lines could not be read: " + answer.why);
    }
    std::string lines;
    appendItem(lines, std::string("DSR ") + (answer.value & kModemDsr ? "high" : "low"));
    appendItem(lines, std::string("CTS ") + (answer.value & kModemCts ? "high" : "low"));
    appendItem(lines, std::string("DCD ") + (answer.value & kModemDcd ? "high" : "low"));
    // All three lines are listed in the words, but only the chosen one decides.
    const unsigned wanted = line == ReadyLine::dsr ? kModemDsr : kModemCts;
    if (answer.value & wanted) return StatusAnswer::ready(lines + ": ready");
    return StatusAnswer::notReady(lines + ": not ready (" + readyLineName(line) + " is low)");
}

StatusAnswer printerPortStatus(const DeviceAnswer& answer, int query) {
    if (answer.kind == DeviceAnswer::Kind::cannotTell) {
        return StatusAnswer::ready("the device cannot tell its status (" + answer.why + "): answered ready");
    }
    if (answer.kind == DeviceAnswer::Kind::failed) {
        return StatusAnswer::notReady("the printer's status could not be read: " + answer.why);
    }
    const bool selected = (answer.value & kPortSelected) != 0;
    // The error line is active low: a set bit means no error.
    const bool error = (answer.value & kPortNoError) == 0;
    const bool paperOut = (answer.value & kPortPaperOut) != 0;
    std::string lines = "status " + hexByte(answer.value) + ": ";
    std::string items;
    appendItem(items, selected ? "selected" : "not selected");
    appendItem(items, error ? "error" : "no error");
    appendItem(items, paperOut ? "paper out" : "paper in");
    lines += items;

    bool ready = selected && !error;
    if (query == kQueryOnline) {
        // Worked case, status 0x30: selected and paper out, with the no-error bit clear, so error
        // is true. Under 101 the error is excused because paper is out, so the port is ready;
        // under 100 paperOut alone makes it not ready.
        ready = selected && !(error && !paperOut);
    } else {
        ready = ready && !paperOut;
    }
    return ready ? StatusAnswer::ready(lines + ": ready") : StatusAnswer::notReady(lines + ": not ready");
}

StatusAnswer queueStatus(const QueueState& queue, int query) {
    // An unknown queue is not ready, unlike an unknown SNMP agent below.
    if (!queue.known) return StatusAnswer::notReady("the queue's state is not known: " + queue.why);
    std::string trouble;
    if (queue.state == 5) appendItem(trouble, "stopped");
    if (!queue.accepting) appendItem(trouble, "not accepting jobs");
    std::string paper;
    for (const std::string& reason : queue.reasons) {
        // Warnings are dropped before the keyword is looked at, so media-empty-warning counts for
        // neither question.
        if (reason == "none" || endsWith(reason, "-warning")) continue;
        const std::string keyword = reasonKeyword(reason);
        // Paper reasons are tested first, so media-empty-error goes to the paper list, not to
        // trouble, even though it ends in -error; under 101 it then does not count.
        if (isPaperReason(keyword)) {
            appendItem(paper, reason);
        } else if (isOfflineReason(keyword) || endsWith(reason, "-error")) {
            appendItem(trouble, reason);
        }
    }
    if (query != kQueryOnline && !paper.empty()) appendItem(trouble, paper);

    std::string said = "queue ";
    switch (queue.state) {
        case 3: said += "idle"; break;
        case 4: said += "processing"; break;
        case 5: said += "stopped"; break;
        default: said += "in state " + std::to_string(queue.state);
    }
    std::string reasons;
    for (const std::string& reason : queue.reasons) appendItem(reasons, reason);
    if (!reasons.empty()) said += " (" + reasons + ")";
    // The spooler's message is quoted as it stands.
    if (!queue.message.empty()) said += ", \"" + queue.message + "\"";
    if (!trouble.empty()) return StatusAnswer::notReady(said + ": not ready: " + trouble);
    return StatusAnswer::ready(said + ": ready");
}

namespace {

// One bit of hrPrinterDetectedErrorState: byte and mask locate it. paper marks a bit that only the
// paper question counts, and trouble marks a bit that both questions count; a bit with neither
// flag is only reported.
struct ErrorBit {
    int byte;
    unsigned mask;
    const char* words;
    bool paper;    // counts for 100 only
    bool trouble;  // counts for both questions
};

// hrPrinterDetectedErrorState's bits, in the order the agent sends them.
constexpr ErrorBit kErrorBits[] = {
    {0, 0x80, "low paper", false, false},
    {0, 0x40, "no paper", true, false},
    {0, 0x20, "low toner", false, false},
    {0, 0x10, "no toner", false, false},
    {0, 0x08, "door open", false, true},
    {0, 0x04, "jammed", false, true},
    {0, 0x02, "off-line", false, true},
    {0, 0x01, "service requested", false, true},
    {1, 0x80, "input tray missing", false, false},
    {1, 0x40, "output tray missing", false, false},
    {1, 0x20, "marker supply missing", false, false},
    {1, 0x10, "output near full", false, false},
    {1, 0x08, "output full", false, false},
    {1, 0x04, "input tray empty", true, false},
    {1, 0x02, "overdue preventive maintenance", false, false},
};

// A number outside 1 to 5 is shown as the number itself.
std::string deviceStatusWords(int status) {
    switch (status) {
        case 1: return "unknown";
        case 2: return "running";
        case 3: return "warning";
        case 4: return "testing";
        case 5: return "down";
    }
    return "status " + std::to_string(status);
}

std::string printerStatusWords(int status) {
    switch (status) {
        case 1: return "other";
        case 2: return "unknown";
        case 3: return "idle";
        case 4: return "printing";
        case 5: return "warming up";
    }
    return "status " + std::to_string(status);
}

}  // namespace

StatusAnswer printerMibStatus(const PrinterMibState& printer, int query) {
    const std::string source = "SNMP agent " + printer.agent;
    // An agent that could not be asked gives ready, with the reason in the words.
    if (!printer.known) return StatusAnswer::ready(source + ": cannot tell (" + printer.why + "): answered ready");
    std::string said = source + ": device " + deviceStatusWords(printer.deviceStatus) + ", printer " +
                       printerStatusWords(printer.printerStatus);
    std::string errors;
    std::string trouble;
    if (printer.deviceStatus == 5) appendItem(trouble, "device down");
    for (const ErrorBit& bit : kErrorBits) {
        // An agent may send fewer bytes than the table covers; the bits of a missing byte count as
        // clear. Worked case, errors {0x48}: no paper and door open are both listed. Under 101
        // only door open is trouble; under 100 both are.
        if (static_cast<std::size_t>(bit.byte) >= printer.errors.size()) continue;
        if (!(printer.errors[static_cast<std::size_t>(bit.byte)] & bit.mask)) continue;
        appendItem(errors, bit.words);
        if (bit.trouble || (bit.paper && query != kQueryOnline)) appendItem(trouble, bit.words);
    }
    said += errors.empty() ? ", no errors" : ", errors: " + errors;
    if (!trouble.empty()) return StatusAnswer::notReady(said + ": not ready: " + trouble);
    return StatusAnswer::ready(said + ": ready");
}

}  // namespace zt7310::line
