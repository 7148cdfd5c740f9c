/*
 * Resolves a host and port to TCP addresses on a thread of its own, so the line can poll for the
 * answer instead of blocking. lookUp builds a Shared record owned by two sides: the thread that
 * runs getaddrinfo and the WaitedLookup handed back to the caller. The thread signals the
 * manual-reset event when the results are in, and WaitedLookup::done polls that event. Whichever
 * side lets go last closes the event and deletes the record. If no thread can be started, the
 * lookup runs inline before lookUp returns.
 */
#include "resolver.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

// lookUpNow copies up to sizeof(sockaddr_storage) bytes into Address::storage and skips longer
// entries, so the storage must hold at least that much.
static_assert(sizeof(sockaddr_storage) <= sizeof(Address::storage), "an address must fit");

// What the line and the lookup's thread share; the last of them to let go frees it.
struct Shared {
    std::string host;
    std::string service;
    HANDLE done = nullptr;
    // One share belongs to the thread and one to the WaitedLookup; in the inline path lookUp drops
    // the thread's share itself.
    LONG owners = 2;
    int error = 0;
    Addresses addresses;
};

// The interlocked decrement lets both sides let go at the same time; only the side that reaches
// zero frees. For example, if the thread ends first, owners goes from 2 to 1 and nothing is freed;
// the later destructor takes it from 1 to 0 and frees.
void letGo(Shared* lookup) {
    if (InterlockedDecrement(&lookup->owners) != 0) return;
    CloseHandle(lookup->done);
    delete lookup;
}

// The results are cut off once addresses is full. On failure, found stays null, addresses stays
// empty and error keeps getaddrinfo's code.
void lookUpNow(Shared* lookup) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    lookup->error = getaddrinfo(lookup->host.c_str(), lookup->service.c_str(), &hints, &found);
    for (addrinfo* entry = found; entry != nullptr && !lookup->addresses.full(); entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = static_cast<int>(entry->ai_addrlen);
        address.family = entry->ai_family;
        lookup->addresses.add(address);
    }
    if (found != nullptr) freeaddrinfo(found);
}

struct Start {
    Shared* lookup;
    HMODULE module;
};

// SetEvent must come before letGo, because after letGo the record may already be deleted by the
// line's side.
DWORD WINAPI lookUpThread(void* parameter) {
    // The Start block belongs to this thread, so it is copied out and freed at once.
    const Start start = *static_cast<Start*>(parameter);
    delete static_cast<Start*>(parameter);
    WSADATA data;
    const bool winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    lookUpNow(start.lookup);
    SetEvent(start.lookup->done);
    letGo(start.lookup);
    if (winsock) WSACleanup();
    // This code stays loaded until here, whoever let go of the library meanwhile.
    FreeLibraryAndExitThread(start.module, 0);
}

// The line's side of a lookup.
class WaitedLookup : public Lookup {
public:
    explicit WaitedLookup(Shared* shared) : shared_(shared) {}
    ~WaitedLookup() override { letGo(shared_); }

    bool done(Addresses* found, std::string* why) override {
        // A null event means the lookup ran inline and is already complete. Otherwise the zero
        // timeout makes this a poll that returns false until the thread signals.
        if (shared_->done != nullptr && WaitForSingleObject(shared_->done, 0) != WAIT_OBJECT_0) return false;
        *found = shared_->addresses;
        if (shared_->error != 0) *why = systemReason(static_cast<DWORD>(shared_->error));
        return true;
    }

private:
    Shared* shared_;
};

}  // namespace

std::unique_ptr<Lookup> lookUp(const std::string& host, int port) {
    auto* shared = new Shared;
    shared->host = host;
    shared->service = std::to_string(port);
    // Manual reset keeps the event signalled for every later poll, not just the first.
    shared->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HMODULE module = nullptr;
    HANDLE thread = nullptr;
    if (shared->done != nullptr &&
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&lookUpThread), &module)) {
        thread = CreateThread(nullptr, 0, lookUpThread, new Start{shared, module}, 0, nullptr);
        if (thread == nullptr) FreeLibrary(module);
    }
    if (thread == nullptr) {
        // No thread to be had: the lookup is made here, unbounded, rather than not at all.
        lookUpNow(shared);
        if (shared->done != nullptr) SetEvent(shared->done);
        letGo(shared);
    } else {
        // Closing the handle does not stop the thread; nothing waits on it.
        CloseHandle(thread);
    }
    return std::make_unique<WaitedLookup>(shared);
}

std::string describe(const Address& address) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (address.family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address.storage);
        inet_ntop(AF_INET, const_cast<in_addr*>(&in->sin_addr), text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
    }
    if (address.family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address.storage);
        inet_ntop(AF_INET6, const_cast<in6_addr*>(&in6->sin6_addr), text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(in6->sin6_port));
    }
    return text;
}

}  // namespace zt7310::line::win32
