// Host names to addresses without a wait that cannot be bounded or cancelled: the
// system's resolver runs on a thread of its own, which is left to finish alone when the
// wait for it ends first.
#pragma once

#include <sys/socket.h>

#include <string>

#include "../deadline.h"
#include "waiter.h"

namespace zt7310::line::posix {

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

// The first addresses the resolver gives, in its order: more are never tried within one
// connection's time.
struct Addresses {
    static constexpr int kMost = 8;
    Address entries[kMost];
    int count = 0;

    const Address* begin() const { return entries; }
    const Address* end() const { return entries + count; }
    bool empty() const { return count == 0; }
};

// The addresses of host for a TCP port; none, with why set, when there are none, the
// deadline passed or the waiter was interrupted.
Addresses resolve(const std::string& host, int port, Waiter& waiter, const Deadline& deadline, std::string* why);

// An address as people read it: "127.0.0.1:9100", "[::1]:9100".
std::string describe(const Address& address);

}  // namespace zt7310::line::posix
