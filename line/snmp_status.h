// A network printer's state from its SNMP agent: the Printer MIB's hrDeviceStatus,
// hrPrinterStatus and hrPrinterDetectedErrorState of the printer's device (the first row
// of the agent's hrPrinterTable, 1 when it lists none). Each question to the agent is
// bounded by kSnmpQuestionMillis; a reply with another request id, or one that cannot be
// read, is passed over while the question waits. The datagrams go through DatagramSystem
// (posix/datagrams.cpp, win32/datagrams.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "deadline.h"
#include "snmp_codec.h"
#include "status_mapping.h"
#include "waiter.h"

namespace zt7310::line {

struct Address;
struct Addresses;
class Lookup;

constexpr int kSnmpQuestionMillis = 1000;
constexpr int kSnmpDefaultPort = 161;

struct SnmpSettings {
    std::string community = "public";
    int port = kSnmpDefaultPort;
};

class DatagramSystem {
public:
    virtual ~DatagramSystem() = default;
    virtual std::unique_ptr<Lookup> lookUp(const std::string& host, int port) = 0;
    virtual std::string describe(const Address& address) const = 0;
    // A UDP socket connected to address, so that only its datagrams are taken; empty, or why not.
    virtual std::string connect(const Address& address) = 0;
    // Empty once sent, or why not.
    virtual std::string send(const std::vector<unsigned char>& bytes) = 0;
    // One datagram, waited for until the deadline: ready with its bytes, timedOut, or
    // failed with the system's reason (such as the agent's port refusing).
    virtual Waiter::Wake receive(const Deadline& deadline, std::vector<unsigned char>* bytes, std::string* why) = 0;
    virtual void close() = 0;
};

class SnmpStatus {
public:
    SnmpStatus(std::unique_ptr<DatagramSystem> system, std::string host, SnmpSettings settings);

    // Asks the agent; pauses (the wait for the resolver) go through waiter, so that an
    // interruption ends them.
    PrinterMibState ask(Waiter& waiter);

    const SnmpSettings& settings() const { return settings_; }

private:
    // Empty once the agent's address is found and the socket connected to it, else why not.
    std::string connect(Waiter& waiter, std::string* agent);
    // Sends one request and waits for its response: empty with it, or why there is none.
    std::string question(unsigned char pdu, const PlainVector<snmp::Oid>& names, snmp::Response* response);
    // The printer's row of hrPrinterTable.
    std::uint32_t printerIndex();

    const std::unique_ptr<DatagramSystem> system_;
    const std::string host_;
    const SnmpSettings settings_;
    std::int32_t nextId_;
    std::uint32_t index_ = 0;  // 0 until found
};

}  // namespace zt7310::line
