// What the POSIX lines share: a non-blocking descriptor written through a Waiter, and
// what the peer sends back read as it comes, so that a printer that talks is never left
// blocked on its own output.
#pragma once

#include <cstddef>
#include <string>

#include "../outcome.h"
#include "../received_bytes.h"
#include "waiter.h"

namespace zt7310::line::posix {

class FdLine {
public:
    FdLine() = default;
    ~FdLine() { closeFd(); }
    FdLine(const FdLine&) = delete;
    FdLine& operator=(const FdLine&) = delete;

    // Takes the descriptor of a newly opened line.
    void adopt(int fd, bool isSocket, bool readsBack);
    void closeFd();
    int fd() const { return fd_; }

    // Writes every byte or says why not; the wait may last timeoutMillis without a byte
    // taken. Reads back meanwhile.
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis);

    // Reads what has arrived, without waiting.
    void readAvailable();

    Waiter waiter;
    ReceivedBytes received;
    // A socket's peer has ended its side (end of stream), or the read failed (a reset).
    bool peerEnded = false;
    std::string readFailure;

private:
    int fd_ = -1;
    bool isSocket_ = false;
    bool readsBack_ = false;
};

// The reason given for a line that took nothing for the whole write timeout.
std::string stalledFor(int timeoutMillis);

}  // namespace zt7310::line::posix
