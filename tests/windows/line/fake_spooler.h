// The spooler seam fed by a test: a printer's and a job's states as a real spooler would
// report them for printers that no test machine has, and a record of what was asked of it.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "win32/spooler.h"

namespace linetest {

// What the fake spooler answers and what it was asked; shared with the test.
struct SpoolerScript {
    zt7310::line::Outcome start;
    zt7310::line::Outcome end;
    // A write takes at most this many bytes, then fails when writeFails.
    std::size_t writeTakes = static_cast<std::size_t>(-1);
    bool writeFails = false;
    // Each question about the job takes the next state; the last stays.
    std::deque<zt7310::line::win32::JobState> jobStates;
    zt7310::line::win32::PrinterState printer;

    std::string written;
    int jobQuestions = 0;
    bool cancelled = false;
    bool closed = false;
};

class FakeSpooler : public zt7310::line::win32::Spooler {
public:
    explicit FakeSpooler(std::shared_ptr<SpoolerScript> script) : script_(std::move(script)) {}

    zt7310::line::Outcome startJob(const std::string&, DWORD* jobId) override {
        *jobId = 7;
        return script_->start;
    }
    zt7310::line::WriteOutcome write(const unsigned char* bytes, std::size_t length) override {
        const std::size_t taken = length < script_->writeTakes ? length : script_->writeTakes;
        script_->written.append(reinterpret_cast<const char*>(bytes), taken);
        script_->writeTakes -= taken;
        if (taken < length && script_->writeFails) return {taken, false, "the spooler's disk is full"};
        return {taken, true, {}};
    }
    zt7310::line::Outcome endJob() override { return script_->end; }
    zt7310::line::win32::JobState job(DWORD) override {
        ++script_->jobQuestions;
        zt7310::line::win32::JobState state = script_->jobStates.front();
        if (script_->jobStates.size() > 1) script_->jobStates.pop_front();
        return state;
    }
    void cancelJob(DWORD) override { script_->cancelled = true; }
    void closePrinter() override { script_->closed = true; }
    zt7310::line::win32::PrinterState printer() override { return script_->printer; }

private:
    std::shared_ptr<SpoolerScript> script_;
};

}  // namespace linetest
