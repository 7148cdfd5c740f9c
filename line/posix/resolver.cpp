#include "resolver.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

// How often the wait for the resolver's thread looks whether it is done.
constexpr int kResolverPollMillis = 10;

struct Resolution {
    std::mutex mutex;
    bool done = false;
    int error = 0;
    int systemError = 0;
    std::vector<Address> addresses;
};

addrinfo hints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

int lookUp(const std::string& host, int port, int flags, std::vector<Address>* addresses, int* systemError) {
    const addrinfo wanted = hints(flags);
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &wanted, &found);
    if (error != 0) {
        *systemError = errno;
        return error;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        address.family = entry->ai_family;
        addresses->push_back(address);
    }
    ::freeaddrinfo(found);
    return 0;
}

std::string lookUpFailure(const std::string& host, int error, int systemError) {
    return "cannot find the address of " + host + ": " +
           (error == EAI_SYSTEM ? systemReason(systemError) : std::string(::gai_strerror(error)));
}

}  // namespace

std::vector<Address> resolve(const std::string& host, int port, Waiter& waiter, const Deadline& deadline,
                             std::string* why) {
    std::vector<Address> addresses;
    int systemError = 0;
    // An address written as one needs no resolver.
    if (lookUp(host, port, AI_NUMERICHOST, &addresses, &systemError) == 0) return addresses;

    auto resolution = std::make_shared<Resolution>();
    std::thread([resolution, host, port] {
        std::vector<Address> found;
        int lookUpError = 0;
        const int error = lookUp(host, port, AI_ADDRCONFIG, &found, &lookUpError);
        const std::lock_guard<std::mutex> lock(resolution->mutex);
        resolution->addresses = std::move(found);
        resolution->error = error;
        resolution->systemError = lookUpError;
        resolution->done = true;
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
                return resolution->addresses;
            }
        }
        switch (waiter.pause(kResolverPollMillis, deadline)) {
            case Waiter::Wake::ready: continue;
            case Waiter::Wake::interrupted: *why = "cancelled"; return {};
            case Waiter::Wake::timedOut:
                *why = "cannot find the address of " + host + " within " + std::to_string(deadline.millis()) + " ms";
                return {};
            case Waiter::Wake::failed: *why = "cannot wait for the resolver"; return {};
        }
    }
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
