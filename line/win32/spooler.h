// The Windows spooler as a queue's device uses it: one printer, one RAW job at a time. The
// system's (system_spooler.cpp) calls winspool; the tests give the answers of printers and
// jobs that no test machine has (a printer out of paper, a job in error).
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

#include "../outcome.h"

namespace zt7310::line::win32 {

// The printer as the spooler reports it (PRINTER_INFO_2).
struct PrinterState {
    bool known = false;
    std::string why;       // when not known: no such printer, the spooler cannot be reached
    DWORD status = 0;      // PRINTER_STATUS_*
    DWORD attributes = 0;  // PRINTER_ATTRIBUTE_*
    DWORD jobs = 0;        // jobs in its queue
};

// A job as the spooler reports it (JOB_INFO_1).
struct JobState {
    enum class Kind {
        listed,  // in the queue: status tells how it goes
        gone,    // no longer in the queue
        failed,  // the spooler could not be asked
    };
    Kind kind = Kind::listed;
    DWORD status = 0;  // JOB_STATUS_*
    DWORD pagesPrinted = 0;
    std::string statusText;  // what the port monitor or driver says of it, may be empty
    std::string why;         // when failed
};

class Spooler {
public:
    virtual ~Spooler() = default;

    // Opens the printer and starts a RAW document named document; jobId gets its job.
    virtual Outcome startJob(const std::string& document, DWORD* jobId) = 0;
    // Hands the job bytes; a write takes part of them or fails.
    virtual WriteOutcome write(const unsigned char* bytes, std::size_t length) = 0;
    // Ends the document: from here the spooler sends the job to the printer.
    virtual Outcome endJob() = 0;
    // Asks about the started job.
    virtual JobState job(DWORD jobId) = 0;
    // Drops the job: a document being written is aborted, a spooled job deleted.
    virtual void cancelJob(DWORD jobId) = 0;
    // Lets go of the printer opened by startJob.
    virtual void closePrinter() = 0;
    // Asks about the printer, open or not.
    virtual PrinterState printer() = 0;
};

// The spooler of this system, for the printer of that name ("Passbook", or
// "\\SERVER\Passbook" for one shared by another computer).
std::unique_ptr<Spooler> systemSpooler(const std::string& printerName);

// The printer's state for the driver's questions. 101: not ready when paused, offline (or
// set to be used offline), in error, jammed, open, out of toner or ink, needing the user,
// not available or being deleted. 100: also when out of paper or with a paper problem.
StatusAnswer printerStatus(const PrinterState& printer, int query);

// A printer's status and attributes in words, what keeps it from printing first: "paused,
// paper out, printing"; empty when it is idle.
std::string printerStatusWords(DWORD status, DWORD attributes);

// A job's status in words: "printing, paper out".
std::string jobStatusWords(DWORD status);

}  // namespace zt7310::line::win32
