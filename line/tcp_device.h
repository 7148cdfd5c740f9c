// A printer's raw TCP port (commonly 9100), the same on every system. Writing only hands
// bytes to the system; that the printer took them all shows when it closes the connection
// after the end of the job, as raw-port printers do. So the end of a job half-closes the
// connection and waits, bounded, for the printer's close, and then for the printer to
// have acknowledged every byte where the system can tell; a job cut short resets the
// connection, so that the printer learns of it. The system's calls are behind TcpSystem
// (posix/tcp_system.cpp, win32/tcp_system.cpp).
#pragma once

#include <memory>
#include <string>

#include "device.h"
#include "snmp_status.h"
#include "system_line.h"

namespace zt7310::line {

// A socket address as the system fills it (a sockaddr_storage).
struct Address {
    alignas(8) unsigned char storage[128] = {};
    int length = 0;
    int family = 0;
};

// The first addresses the resolver gives, in its order: more are never tried within one
// connection's time. (A fixed array: the library needs no newer C++ runtime for it.)
struct Addresses {
    static constexpr int kMost = 8;
    Address entries[kMost];
    int count = 0;

    const Address* begin() const { return entries; }
    const Address* end() const { return entries + count; }
    bool empty() const { return count == 0; }
    bool full() const { return count == kMost; }
    void add(const Address& address) {
        if (!full()) entries[count++] = address;
    }
};

// A host name looked up on a thread of its own: getaddrinfo can be neither bounded nor
// cancelled, so the line waits for it within its own bounds and leaves it to finish
// alone when the wait ends first.
class Lookup {
public:
    virtual ~Lookup() = default;
    // True once the lookup is done; then found has the addresses (at most eight, in the
    // resolver's order), or why the resolver's reason for finding none.
    virtual bool done(Addresses* found, std::string* why) = 0;
};

class TcpSystem {
public:
    virtual ~TcpSystem() = default;

    // The connection, once made; close() ends it in order.
    virtual SystemLine& line() = 0;

    virtual std::unique_ptr<Lookup> lookUp(const std::string& host, int port) = 0;
    // An address as people read it: "127.0.0.1:9100", "[::1]:9100".
    virtual std::string describe(const Address& address) const = 0;
    // Connects to address; ready with why empty once connected, else why has the system's reason.
    virtual Waiter::Wake connect(const Address& address, const Deadline& deadline, std::string* why) = 0;

    // What reading the connection found: the printer ended its side (end of stream), or
    // the connection failed (a reset), with the system's reason.
    virtual bool peerEnded() const = 0;
    virtual std::string peerFailure() const = 0;

    // Ends the job's side of the connection (a half-close); false with the reason.
    virtual bool endOutput(std::string* why) = 0;
    // Waits for the printer to send or close; why gets the system's reason when failed.
    virtual Waiter::Wake awaitInput(const Deadline& deadline, std::string* why) = 0;
    // Bytes sent and not yet acknowledged by the printer; -1 when the system cannot tell.
    virtual long unacknowledged() = 0;
    // Ends the connection at once (a reset), dropping what was not sent.
    virtual void reset() = 0;

    // The datagrams through which the printer's SNMP agent is asked.
    virtual std::unique_ptr<DatagramSystem> datagrams() = 0;
};

std::unique_ptr<Device> makeTcpDevice(std::unique_ptr<TcpSystem> system, const std::string& host, int port);

}  // namespace zt7310::line
