// The spooler seam as winspool answers it.
#include <windows.h>
// After windows.h, which it builds on.
#include <winspool.h>

#include <vector>

#include "spooler.h"
#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

std::string printerFailure(const std::string& what, DWORD error) {
    if (error == ERROR_INVALID_PRINTER_NAME) return failedBecause(what + ": no such printer", error);
    return failedBecause(what, error);
}

class SystemSpooler : public Spooler {
public:
    explicit SystemSpooler(const std::string& name) : name_(wide(name)) {}

    ~SystemSpooler() override { closePrinter(); }

    Outcome startJob(const std::string& document, DWORD* jobId) override {
        closePrinter();
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(name_.data(), &printer_, &defaults)) {
            printer_ = nullptr;
            return Outcome::failure(printerFailure("cannot open the printer", GetLastError()));
        }
        std::wstring documentName = wide(document);
        wchar_t raw[] = L"RAW";
        DOC_INFO_1W info{documentName.data(), nullptr, raw};
        const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&info));
        if (job == 0) {
            const DWORD error = GetLastError();
            closePrinter();
            return Outcome::failure(failedBecause("the spooler refused a RAW job", error));
        }
        documentOpen_ = true;
        StartPagePrinter(printer_);
        *jobId = job;
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length) override {
        DWORD written = 0;
        if (!WritePrinter(printer_, const_cast<unsigned char*>(bytes), static_cast<DWORD>(length), &written)) {
            return {written, false, failedBecause("the spooler did not take the bytes", GetLastError())};
        }
        return {written, true, {}};
    }

    Outcome endJob() override {
        EndPagePrinter(printer_);
        documentOpen_ = false;
        if (!EndDocPrinter(printer_)) return Outcome::failure(systemReason(GetLastError()));
        return Outcome::success();
    }

    JobState job(DWORD jobId) override {
        JobState state;
        DWORD needed = 0;
        GetJobW(printer_, jobId, 1, nullptr, 0, &needed);
        DWORD error = GetLastError();
        if (needed > 0) {
            std::vector<BYTE> buffer(needed);
            if (GetJobW(printer_, jobId, 1, buffer.data(), needed, &needed)) {
                const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
                state.status = info->Status;
                state.pagesPrinted = info->PagesPrinted;
                state.statusText = utf8(info->pStatus);
                return state;
            }
            error = GetLastError();
        }
        // The spooler knows no such job: it has left the queue.
        state.kind = error == ERROR_INVALID_PARAMETER ? JobState::Kind::gone : JobState::Kind::failed;
        state.why = systemReason(error);
        return state;
    }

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
        printer_ = nullptr;
    }

    PrinterState printer() override {
        PrinterState state;
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(name_.data(), &printer, &defaults)) {
            state.why = printerFailure("cannot open the printer", GetLastError());
            return state;
        }
        DWORD needed = 0;
        GetPrinterW(printer, 2, nullptr, 0, &needed);
        std::vector<BYTE> buffer(needed > 0 ? needed : 1);
        if (needed > 0 && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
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

std::unique_ptr<Spooler> systemSpooler(const std::string& printerName) {
    return std::make_unique<SystemSpooler>(printerName);
}

}  // namespace zt7310::line::win32
