/*
 * Turns a host and port into stream-socket addresses through getaddrinfo. lookUp first tries the
 * host as a numeric address, which AnsweredLookup answers at once. Any other name is looked up on
 * a detached thread, and ThreadLookup's done keeps returning false until that thread has stored
 * its Found. The thread and the ThreadLookup share one Shared block, freed by whichever lets go
 * last, so the lookup may be dropped while the thread still runs.
 */
#include "resolver.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

// The copy into Address::storage relies on this, and entries longer than sockaddr_storage are
// skipped below, so no copy can overrun.
static_assert(sizeof(sockaddr_storage) <= sizeof(Address::storage), "an address must fit");

// What the lookup's thread found.
struct Found {
    int error = 0;
    int systemError = 0;
    Addresses addresses;
};

Found lookUpNow(const std::string& host, int port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    Found found;
    found.error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (found.error != 0) {
        // errno matters only for EAI_SYSTEM, the one code whose meaning lies in errno, and
        // resolverReason reads it only then.
        found.systemError = errno;
        return found;
    }
    // Stops once Addresses is full; later entries are dropped, in getaddrinfo's order.
    for (const addrinfo* entry = list; entry != nullptr && !found.addresses.full();
         entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = static_cast<int>(entry->ai_addrlen);
        address.family = entry->ai_family;
        found.addresses.add(address);
    }
    ::freeaddrinfo(list);
    return found;
}

std::string resolverReason(const Found& found) {
    return found.error == EAI_SYSTEM ? systemReason(found.systemError) : std::string(::gai_strerror(found.error));
}

class AnsweredLookup : public Lookup {
public:
    explicit AnsweredLookup(Found found) : found_(std::move(found)) {}
    bool done(Addresses* found, std::string* why) override {
        *found = found_.addresses;
        if (found_.error != 0) *why = resolverReason(found_);
        return true;
    }

private:
    const Found found_;
};

// Shared by the line and the lookup's thread; the last of the two to let go frees it.
// (A counter of its own, not a shared_ptr: the library needs no newer C library for it.)
struct Shared {
    // Starts at two holders, the ThreadLookup and its thread, and each calls letGo once.
    std::atomic<int> holders{2};
    std::mutex mutex;
    bool done = false;
    Found found;

    void letGo() {
        // fetch_sub returns the old count, so only the holder that takes it from 1 to 0 deletes.
        if (holders.fetch_sub(1) == 1) delete this;
    }
};

class ThreadLookup : public Lookup {
public:
    ThreadLookup(const std::string& host, int port) : shared_(new Shared) {
        Shared* shared = shared_;
        // host is captured by copy, so the thread does not need the caller's string after the
        // constructor returns.
        std::thread([shared, host, port] {
            Found found = lookUpNow(host, port, AI_ADDRCONFIG);
            {
                const std::lock_guard<std::mutex> lock(shared->mutex);
                shared->found = std::move(found);
                shared->done = true;
            }
            shared->letGo();
        }).detach();
    }

    ~ThreadLookup() override { shared_->letGo(); }

    bool done(Addresses* found, std::string* why) override {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        // False until the thread has stored its result, so the caller polls again.
        if (!shared_->done) return false;
        *found = shared_->found.addresses;
        if (shared_->found.error != 0) *why = resolverReason(shared_->found);
        return true;
    }

private:
    Shared* shared_;
};

}  // namespace

std::unique_ptr<Lookup> lookUp(const std::string& host, int port) {
    Found numeric = lookUpNow(host, port, AI_NUMERICHOST);
    if (numeric.error == 0) return std::make_unique<AnsweredLookup>(std::move(numeric));
    return std::make_unique<ThreadLookup>(host, port);
}

std::string describe(const Address& address) {
    // Stays "?" for a family other than IPv4 or IPv6.
    char text[INET6_ADDRSTRLEN] = "?";
    if (address.family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address.storage);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
    }
    if (address.family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address.storage);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(in6->sin6_port));
    }
    return text;
}

}  // namespace zt7310::line::posix
