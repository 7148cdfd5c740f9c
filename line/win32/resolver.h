// A printer's host name resolved within the write timeout and ended by cancel():
// getaddrinfo cannot be given either, so it runs on a thread of its own, which the line
// leaves behind when its wait ends first. The thread keeps Winsock and this library loaded
// until it is done, and frees what it shared with the line itself.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <vector>

#include "../deadline.h"
#include "waiter.h"

namespace zt7310::line::win32 {

struct Address {
    sockaddr_storage address{};
    int length = 0;
    int family = AF_UNSPEC;
};

// The addresses of host (a name or an IP address), at most eight; empty, or why not. The
// wait ends at the deadline or when the waiter is interrupted ("cancelled").
std::string resolve(const std::string& host, int port, Waiter& waiter, const Deadline& deadline, int timeoutMillis,
                    std::vector<Address>* addresses);

}  // namespace zt7310::line::win32
