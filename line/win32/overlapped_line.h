// A Windows port line (COM, LPT): a handle opened for overlapped I/O and written in pieces,
// each waited for through the EventWaiter, so that a write that the port does not take
// ends at the write timeout or at cancel(); for a COM port, what the printer sends back is
// read as it comes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "../system_line.h"
#include "event_waiter.h"

namespace zt7310::line::win32 {

class OverlappedLine : public SystemLine {
public:
    OverlappedLine();
    ~OverlappedLine() override;

    // Empty when the line can be used; otherwise why not.
    std::string unusable() const override;

    // How the port is written and read.
    struct Use {
        // At most this many bytes are handed over at a time: each piece taken starts the
        // write timeout anew.
        std::size_t pieceBytes = 4096;
        // A COM port, whose input is read (ClearCommError says how much waits).
        bool readsBack = false;
        // Writes go to the end (a file taken as a printer device; a device ignores it).
        bool appends = false;
    };

    // Takes the handle of a newly opened port.
    void adopt(HANDLE handle, const Use& use);
    HANDLE handle() const { return handle_; }

    EventWaiter& waiter() override { return waiter_; }
    const EventWaiter& waiter() const override { return waiter_; }
    bool isOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
    // Each piece taken starts the write timeout anew.
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override;
    void readAvailable() override;
    void close() override;

private:
    struct Operation;
    // Ends an operation that has not completed: cancels it and waits, bounded, for the
    // driver to give it up; answers the bytes it moved. One the driver keeps is left to
    // it (its memory is never freed) and the line is not used again.
    DWORD abandon(Operation* operation);
    // Runs one operation that has been started (started false: it failed at once, error
    // set); waits for it within deadline. Answers the bytes moved and how it ended.
    Waiter::Wake finish(Operation* operation, bool started, const Deadline& deadline, DWORD* moved, DWORD* error);

    EventWaiter waiter_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE writeEvent_ = nullptr;
    HANDLE readEvent_ = nullptr;
    Use use_;
    // Why the line cannot be written again: the driver kept a cancelled operation.
    std::string stuck_;
};

}  // namespace zt7310::line::win32
