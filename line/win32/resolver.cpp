#include "resolver.h"

#include <cstring>

#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

constexpr std::size_t kMostAddresses = 8;

// What the line and the lookup's thread share; the last of them to let go frees it.
struct Lookup {
    std::string host;
    std::string service;
    HANDLE done = nullptr;
    LONG owners = 2;
    int error = 0;
    std::vector<Address> addresses;
};

void letGo(Lookup* lookup) {
    if (InterlockedDecrement(&lookup->owners) != 0) return;
    CloseHandle(lookup->done);
    delete lookup;
}

void lookUp(Lookup* lookup) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    lookup->error = getaddrinfo(lookup->host.c_str(), lookup->service.c_str(), &hints, &found);
    for (addrinfo* entry = found; entry != nullptr && lookup->addresses.size() < kMostAddresses; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = static_cast<int>(entry->ai_addrlen);
        address.family = entry->ai_family;
        lookup->addresses.push_back(address);
    }
    if (found != nullptr) freeaddrinfo(found);
}

struct Start {
    Lookup* lookup;
    HMODULE module;
};

DWORD WINAPI lookUpThread(void* parameter) {
    const Start start = *static_cast<Start*>(parameter);
    delete static_cast<Start*>(parameter);
    WSADATA data;
    const bool winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    lookUp(start.lookup);
    SetEvent(start.lookup->done);
    letGo(start.lookup);
    if (winsock) WSACleanup();
    // This code stays loaded until here, whoever let go of the library meanwhile.
    FreeLibraryAndExitThread(start.module, 0);
}

}  // namespace

std::string resolve(const std::string& host, int port, Waiter& waiter, const Deadline& deadline, int timeoutMillis,
                    std::vector<Address>* addresses) {
    auto* lookup = new Lookup;
    lookup->host = host;
    lookup->service = std::to_string(port);
    lookup->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HMODULE module = nullptr;
    HANDLE thread = nullptr;
    if (lookup->done != nullptr &&
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&lookUpThread), &module)) {
        thread = CreateThread(nullptr, 0, lookUpThread, new Start{lookup, module}, 0, nullptr);
        if (thread == nullptr) FreeLibrary(module);
    }
    if (thread == nullptr) {
        // No thread to be had: the lookup is made here, unbounded, rather than not at all.
        lookUp(lookup);
        if (lookup->done != nullptr) SetEvent(lookup->done);
        letGo(lookup);
    } else {
        CloseHandle(thread);
    }

    std::string why;
    DWORD error = 0;
    switch (lookup->done == nullptr ? Waiter::Wake::ready : waiter.wait(lookup->done, deadline, &error)) {
        case Waiter::Wake::ready:
            if (lookup->error != 0) {
                why = failedBecause("cannot find " + host, static_cast<DWORD>(lookup->error));
            } else if (lookup->addresses.empty()) {
                why = "cannot find " + host + ": it has no address";
            } else {
                *addresses = lookup->addresses;
            }
            break;
        case Waiter::Wake::interrupted: why = "cancelled"; break;
        case Waiter::Wake::timedOut:
            why = "cannot find " + host + " within " + std::to_string(timeoutMillis) + " ms (write timeout)";
            break;
        case Waiter::Wake::failed: why = failedBecause("cannot wait for the name lookup", error); break;
    }
    letGo(lookup);
    return why;
}

}  // namespace zt7310::line::win32
