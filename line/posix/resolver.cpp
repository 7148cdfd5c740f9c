#include "resolver.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

// How often the wait for the resolver's thread looks whether it is done.
constexpr int kResolverPollMillis = 10;

// Shared by the wait and the resolver's thread; the last of the two to let go frees it.
// (A counter of its own, not a shared_ptr: the library needs no newer C library for it.)
struct Resolution {
    std::atomic<int> holders{2};
    std::mutex mutex;
    bool done = false;
    int error = 0;
    int systemError = 0;
    Addresses addresses;

    void letGo() {
        if (holders.fetch_sub(1) == 1) delete this;
    }
};

addrinfo hints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

int lookUp(const std::string& host, int port, int flags, Addresses* addresses, int* systemError) {
    const addrinfo wanted = hints(flags);
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &wanted, &found);
    if (error != 0) {
        *systemError = errno;
        return error;
    }
    for (const addrinfo* entry = found; entry != nullptr && addresses->count < Addresses::kMost;
         entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address& address = addresses->entries[addresses->count++];
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        address.family = entry->ai_family;
    }
    ::freeaddrinfo(found);
    return 0;
}

std::string lookUpFailure(const std::string& host, int error, int systemError) {
    return "cannot find the address of " + host + ": " +
           (error == EAI_SYSTEM ? systemReason(systemError) : std::string(::gai_strerror(error)));
}

}  // namespace

Addresses resolve(const std::string& host, int port, Waiter& waiter, const Deadline& deadline, std::string* why) {
    Addresses addresses;
    int systemError = 0;
    // An address written as one needs no resolver.
    if (lookUp(host, port, AI_NUMERICHOST, &addresses, &systemError) == 0) return addresses;

    auto* resolution = new Resolution;
    std::thread([resolution, host, port] {
        Addresses found;
        int lookUpError = 0;
        const int error = lookUp(host, port, AI_ADDRCONFIG, &found, &lookUpError);
        {
            const std::lock_guard<std::mutex> lock(resolution->mutex);
            resolution->addresses = found;
            resolution->error = error;
            resolution->systemError = lookUpError;
            resolution->done = true;
        }
        resolution->letGo();
    }).detach();

    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(resolution->mutex);
            if (resolution->done) {
                if (resolution->error != 0) {
                    *why = lookUpFailure(host, resolution->error, resolution->systemError);
                } else if (resolution->addresses.empty()) {
                    *why = "no address of " + host + " can be connected to";
                }
                addresses = resolution->addresses;
                break;
            }
        }
        const Waiter::Wake wake = waiter.pause(kResolverPollMillis, deadline);
        if (wake == Waiter::Wake::ready) continue;
        *why = wake == Waiter::Wake::interrupted ? "cancelled"
               : wake == Waiter::Wake::timedOut
                   ? "cannot find the address of " + host + " within " + std::to_string(deadline.millis()) + " ms"
                   : "cannot wait for the resolver";
        break;
    }
    resolution->letGo();
    return addresses;
}

std::string describe(const Address& address) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (address.family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address.storage);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
    }
    if (address.family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address.storage);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(in6->sin6_port));
    }
    return text;
}

}  // namespace zt7310::line::posix
