// The spooler seam as winspool answers it.
#include <windows.h>
// After windows.h, which it builds on.
#include <winspool.h>

#include <vector>

#include "spooler.h"
#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

// When the spooler refuses the name, ": no such printer" is added to what failed, so a misspelt
// queue reads differently from a spooler that will not answer; the system's reason and number
// still follow.
std::string printerFailure(const std::string& what, DWORD error) {
    if (error == ERROR_INVALID_PRINTER_NAME) return failedBecause(what + ": no such printer", error);
    return failedBecause(what, error);
}

// Calls a winspool function that fills a buffer of the size it asks for, as often as the
// size it needs grows meanwhile.
template <typename Call>
bool ask(Call call, std::vector<BYTE>& buffer) {
    DWORD needed = 0;
    // At most four tries, so a size that keeps growing between calls ends in false rather than a
    // loop.
    for (int tries = 0; tries < 4; ++tries) {
        // An empty buffer has no data pointer to give; one byte lets the first call fail and
        // report the size it needs. For example, 1 byte with 1200 needed gives a second call with
        // 1200 bytes.
        if (buffer.empty()) buffer.resize(1);
        if (call(buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) return true;
        // Any other error, or a too-small answer that asks for no more than the buffer already
        // holds, ends at once; GetLastError still holds the call's error for the caller to read.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
        buffer.resize(needed);
    }
    return false;
}

// pStatus may be null, which utf8 turns into empty text.
void describe(const JOB_INFO_1W& job, JobState* state) {
    state->kind = JobState::Kind::listed;
    state->status = job.Status;
    state->pagesPrinted = job.PagesPrinted;
    state->statusText = utf8(job.pStatus);
}

class SystemSpooler : public Spooler {
public:
    // Only the name is kept, in UTF-16 for OpenPrinterW; the printer is opened later, by startJob
    // or printer().
    explicit SystemSpooler(const std::string& name) : name_(wide(name)) {}

    ~SystemSpooler() override { closePrinter(); }

    // Any handle left from an earlier job is closed first, aborting a document still open, so each
    // job has a handle of its own. On success printer_ stays open for write, job, endJob and
    // cancelJob.
    Outcome startJob(const std::string& document, DWORD* jobId) override {
        closePrinter();
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(name_.data(), &printer_, &defaults)) {
            // Reset so that closePrinter finds no handle to close.
            printer_ = nullptr;
            return Outcome::failure(printerFailure("cannot open the printer", GetLastError()));
        }
        std::wstring documentName = wide(document);
        wchar_t raw[] = L"RAW";
        DOC_INFO_1W info{documentName.data(), nullptr, raw};
        const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&info));
        if (job == 0) {
            // The error is read before closePrinter, whose calls could replace it.
            const DWORD error = GetLastError();
            closePrinter();
            return Outcome::failure(failedBecause("the spooler refused a RAW job", error));
        }
        // Until endJob or an abort, closing the printer must abort this document, not just drop
        // the handle.
        documentOpen_ = true;
        StartPagePrinter(printer_);
        *jobId = job;
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length) override {
        // written tells how many bytes the spooler took, also when the call fails, so the caller
        // knows how far the job got.
        DWORD written = 0;
        if (!WritePrinter(printer_, const_cast<unsigned char*>(bytes), static_cast<DWORD>(length), &written)) {
            return {written, false, failedBecause("the spooler did not take the bytes", GetLastError())};
        }
        return {written, true, {}};
    }

    Outcome endJob() override {
        EndPagePrinter(printer_);
        // Marked closed before EndDocPrinter, so a failed end is not aborted again by
        // closePrinter; the handle stays open for job() to follow the job in the queue.
        documentOpen_ = false;
        if (!EndDocPrinter(printer_)) return Outcome::failure(systemReason(GetLastError()));
        return Outcome::success();
    }

    JobState job(DWORD jobId) override {
        JobState state;
        std::vector<BYTE> buffer;
        if (ask([&](BYTE* into, DWORD size, DWORD* needed) { return GetJobW(printer_, jobId, 1, into, size, needed); },
                buffer)) {
            describe(*reinterpret_cast<const JOB_INFO_1W*>(buffer.data()), &state);
            return state;
        }
        // Still the error of ask's last failing call.
        const DWORD error = GetLastError();
        // A job the spooler no longer knows is refused as a bad parameter (or, by some
        // spoolers, as a bad handle): it has left the queue if the same handle still
        // answers for the printer.
        if ((error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_HANDLE) &&
            ask([&](BYTE* into, DWORD size, DWORD* needed) { return GetPrinterW(printer_, 2, into, size, needed); },
                buffer)) {
            state.kind = JobState::Kind::gone;
            return state;
        }
        state.kind = JobState::Kind::failed;
        state.why = systemReason(error);
        return state;
    }

    // While the document is open, AbortPrinter ends it and its job. Once endJob has handed it to
    // the queue, the job is deleted by its id instead. Without an open printer nothing is done.
    void cancelJob(DWORD jobId) override {
        if (printer_ == nullptr) return;
        if (documentOpen_) {
            AbortPrinter(printer_);
            documentOpen_ = false;
        } else {
            SetJobW(printer_, jobId, 0, nullptr, JOB_CONTROL_DELETE);
        }
    }

    void closePrinter() override {
        if (printer_ == nullptr) return;
        if (documentOpen_) AbortPrinter(printer_);
        documentOpen_ = false;
        ClosePrinter(printer_);
        // Null afterwards, so a second call, or the destructor after startJob's own close, does
        // nothing.
        printer_ = nullptr;
    }

    // Opens a handle of its own and closes it before returning, so the state can be asked with or
    // without a job and printer_ is never touched.
    PrinterState printer() override {
        PrinterState state;
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(name_.data(), &printer, &defaults)) {
            state.why = printerFailure("cannot open the printer", GetLastError());
            return state;
        }
        std::vector<BYTE> buffer;
        if (ask([&](BYTE* into, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, into, size, needed); },
                buffer)) {
            const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
            state.known = true;
            state.status = info->Status;
            state.attributes = info->Attributes;
            state.jobs = info->cJobs;
        } else {
            state.why = failedBecause("the spooler did not tell the printer's state", GetLastError());
        }
        ClosePrinter(printer);
        return state;
    }

private:
    std::wstring name_;
    HANDLE printer_ = nullptr;
    bool documentOpen_ = false;
};

}  // namespace

// Nothing is opened here; the printer is first opened by startJob or printer().
std::unique_ptr<Spooler> systemSpooler(const std::string& printerName) {
    return std::make_unique<SystemSpooler>(printerName);
}

}  // namespace zt7310::line::win32
