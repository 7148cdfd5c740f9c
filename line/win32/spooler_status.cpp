// What the spooler's words for a printer and a job mean for the line.
#include <windows.h>
// After windows.h, which it builds on.
#include <winspool.h>

#include <cstdio>

#include "../status_mapping.h"
#include "spooler.h"

namespace zt7310::line::win32 {

namespace {

// appendSet emits words in table order, so the order of each table is the order of its words in
// the text.
struct Flag {
    DWORD bit;
    const char* words;
};

// The printer's states that keep it from printing.
constexpr Flag kTrouble[] = {
    {PRINTER_STATUS_PAUSED, "paused"},
    {PRINTER_STATUS_ERROR, "in error"},
    {PRINTER_STATUS_PENDING_DELETION, "being deleted"},
    {PRINTER_STATUS_PAPER_JAM, "paper jam"},
    {PRINTER_STATUS_OFFLINE, "offline"},
    {PRINTER_STATUS_OUTPUT_BIN_FULL, "output bin full"},
    {PRINTER_STATUS_NOT_AVAILABLE, "not available"},
    {PRINTER_STATUS_NO_TONER, "out of toner or ink"},
    {PRINTER_STATUS_USER_INTERVENTION, "needs the user"},
    {PRINTER_STATUS_OUT_OF_MEMORY, "out of memory"},
    {PRINTER_STATUS_DOOR_OPEN, "door open"},
    {PRINTER_STATUS_SERVER_UNKNOWN, "its server is unknown"},
};

// Those of paper, which only the paper question minds.
constexpr Flag kPaper[] = {
    {PRINTER_STATUS_PAPER_OUT, "paper out"},
    {PRINTER_STATUS_PAPER_PROBLEM, "paper problem"},
};

// What it is doing, said but not minded.
constexpr Flag kActivity[] = {
    {PRINTER_STATUS_BUSY, "busy"},
    {PRINTER_STATUS_PRINTING, "printing"},
    {PRINTER_STATUS_PROCESSING, "processing"},
    {PRINTER_STATUS_WAITING, "waiting"},
    {PRINTER_STATUS_INITIALIZING, "initializing"},
    {PRINTER_STATUS_WARMING_UP, "warming up"},
    {PRINTER_STATUS_IO_ACTIVE, "sending"},
    {PRINTER_STATUS_TONER_LOW, "toner or ink low"},
    {PRINTER_STATUS_MANUAL_FEED, "waiting for manual feed"},
    {PRINTER_STATUS_POWER_SAVE, "power save"},
};

// jobStatusWords falls back to "queued" when none of these bits is set.
constexpr Flag kJob[] = {
    {JOB_STATUS_PAUSED, "paused"},
    {JOB_STATUS_ERROR, "error"},
    {JOB_STATUS_DELETING, "deleting"},
    {JOB_STATUS_SPOOLING, "spooling"},
    {JOB_STATUS_PRINTING, "printing"},
    {JOB_STATUS_OFFLINE, "printer offline"},
    {JOB_STATUS_PAPEROUT, "paper out"},
    {JOB_STATUS_PRINTED, "printed"},
    {JOB_STATUS_DELETED, "deleted"},
    {JOB_STATUS_BLOCKED_DEVQ, "blocked by the driver"},
    {JOB_STATUS_USER_INTERVENTION, "needs the user"},
    {JOB_STATUS_RESTART, "restarting"},
    {JOB_STATUS_COMPLETE, "sent to the printer"},
};

// The separator goes only between items: "" becomes "paused", then "paused, offline".
void append(std::string& list, const char* item) {
    if (!list.empty()) list += ", ";
    list += item;
}

// Every set bit that appears in the table adds its words. Bits that are not in the table add
// nothing.
template <std::size_t N>
void appendSet(std::string& list, DWORD bits, const Flag (&flags)[N]) {
    for (const Flag& flag : flags) {
        if (bits & flag.bit) append(list, flag.words);
    }
}

// "0x%lX" prints uppercase hex. Sixteen bytes hold "0x", eight digits and the terminator.
std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
    return text;
}

}  // namespace

// The summary always lists every known bit, but only the trouble bits decide readiness, plus the
// paper bits unless the query is kQueryOnline. For example, paper out under kQueryOnline is still
// ready, with "paper out" in the words; under any other query it is not ready.
StatusAnswer printerStatus(const PrinterState& printer, int query) {
    if (!printer.known) return StatusAnswer::notReady("the printer's state is not known: " + printer.why);
    std::string trouble;
    appendSet(trouble, printer.status, kTrouble);
    // Working offline is an attribute, not a status bit, yet it counts as trouble.
    if (printer.attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) append(trouble, "set to be used offline");
    std::string paper;
    appendSet(paper, printer.status, kPaper);
    std::string activity;
    appendSet(activity, printer.status, kActivity);

    std::string said = "printer ";
    // all copies trouble before paper is added to trouble, so the summary names paper only once.
    std::string all = trouble;
    if (!paper.empty()) append(all, paper.c_str());
    if (!activity.empty()) append(all, activity.c_str());
    said += all.empty() ? "idle" : all;
    said += " (status " + hex(printer.status) + ", " + std::to_string(printer.jobs) +
            (printer.jobs == 1 ? " job" : " jobs") + " queued)";
    // From here, trouble holds only what keeps the printer from being ready for this query.
    if (query != kQueryOnline && !paper.empty()) append(trouble, paper.c_str());
    if (!trouble.empty()) return StatusAnswer::notReady(said + ": not ready: " + trouble);
    return StatusAnswer::ready(said + ": ready");
}

// The words come in the same order as printerStatus's summary, but without the hex status or job
// count; the result is empty when no listed bit is set.
std::string printerStatusWords(DWORD status, DWORD attributes) {
    std::string words;
    appendSet(words, status, kTrouble);
    if (attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) append(words, "set to be used offline");
    appendSet(words, status, kPaper);
    appendSet(words, status, kActivity);
    return words;
}

// A job with none of the listed bits set is reported as "queued".
std::string jobStatusWords(DWORD status) {
    std::string words;
    appendSet(words, status, kJob);
    return words.empty() ? "queued" : words;
}

}  // namespace zt7310::line::win32
