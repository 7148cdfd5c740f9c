// A line as a system gives it: an open descriptor or handle that takes bytes, bounded by
// the write timeout and ended by the waiter, and from which what the printer sends back is
// read as it comes, so that a printer that talks is never left blocked on its own output.
// POSIX lines are descriptors (posix/fd_line.h), Windows ports overlapped handles
// (win32/overlapped_line.h) and Windows connections sockets (win32/socket_line.h).
#pragma once

#include <cstddef>
#include <string>

#include "outcome.h"
#include "received_bytes.h"
#include "waiter.h"

namespace zt7310::line {

class SystemLine {
public:
    SystemLine() = default;
    virtual ~SystemLine() = default;
    SystemLine(const SystemLine&) = delete;
    SystemLine& operator=(const SystemLine&) = delete;

    virtual Waiter& waiter() = 0;
    virtual const Waiter& waiter() const = 0;

    // Empty when the line can be used; otherwise why not.
    virtual std::string unusable() const { return waiter().unusable(); }

    virtual bool isOpen() const = 0;

    // Writes every byte or says why not; the wait may last timeoutMillis without a byte
    // taken. Reads back meanwhile.
    virtual WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) = 0;

    // Reads what has arrived, without waiting.
    virtual void readAvailable() = 0;

    // Lets go of the descriptor or handle (for a connection: an orderly close).
    virtual void close() = 0;

    ReceivedBytes received;
};

}  // namespace zt7310::line
