// A pseudo-terminal pair for the serial line's tests: the line under test opens the
// terminal by its path; the test keeps the other end as the printer's, and a descriptor
// of the terminal to look at its settings.
#pragma once

#include <pty.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace zt7310::line {

class PtyPair {
public:
    PtyPair() {
        char name[128] = {};
        if (::openpty(&printer_, &terminal_, name, nullptr, nullptr) != 0) return;
        path_ = name;
        ::fcntl(printer_, F_SETFL, ::fcntl(printer_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        if (printer_ >= 0) ::close(printer_);
        if (terminal_ >= 0) ::close(terminal_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    int terminal() const { return terminal_; }

    // What the printer sends to the line, such as XOFF (13) and XON (11).
    void send(unsigned char byte) const { (void)!::write(printer_, &byte, 1); }

    // What reached the printer: reads until count bytes came or millis passed.
    std::vector<unsigned char> receive(std::size_t count, int millis) const {
        std::vector<unsigned char> bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
        while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd fd{printer_, POLLIN, 0};
            ::poll(&fd, 1, 20);
            unsigned char buffer[4096];
            const ssize_t got = ::read(printer_, buffer, sizeof buffer);
            if (got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }

private:
    int printer_ = -1;
    int terminal_ = -1;
    std::string path_;
};

}  // namespace zt7310::line
