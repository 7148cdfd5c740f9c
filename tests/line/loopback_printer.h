// A printer's raw TCP port on the loopback address, played by a thread of the test: it
// takes one connection and does with it what the test says.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zt7310::line {

class LoopbackPrinter {
public:
    using Behaviour = std::function<void(LoopbackPrinter&, int connection)>;

    explicit LoopbackPrinter(Behaviour behaviour) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, behaviour] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            behaviour(*this, connection);
            if (!reset_) ::close(connection);
        });
    }

    ~LoopbackPrinter() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    int port() const { return port_; }

    // Reads until the end of the job (or count bytes), keeping what came.
    void readJob(int connection, std::size_t count = static_cast<std::size_t>(-1)) {
        char buffer[65536];
        while (job.size() < count && !stop_) {
            pollfd fd{connection, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) continue;
            const ssize_t got = ::recv(connection, buffer, std::min(sizeof buffer, count - job.size()), 0);
            if (got <= 0) return;
            job.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Holds the connection without reading until the test ends.
    void hold() const {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Ends the connection with a reset, as a printer that is switched off or crashes.
    void reset(int connection) {
        const linger abort{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(connection);
        reset_ = true;
    }

    std::string job;

private:
    int listener_ = -1;
    int port_ = 0;
    bool reset_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace zt7310::line
