// The lines a system lists through its own calls, beyond what the Java side reads itself
// (Linux's sysfs): the spooler's queues, and on Windows the serial ports from the device
// registry. Each system's backend defines the two functions.
#pragma once

#include <string>
#include <vector>

namespace zt7310::line {

struct ListedLine {
    enum class Kind { serial, printer, queue };
    Kind kind = Kind::serial;
    // A port's name (COM3) or a queue's (passbook).
    std::string device;
    // What the system knows of it; empty when it does not know.
    std::string usbVendor;   // four lower-case hex digits
    std::string usbProduct;  // four lower-case hex digits
    std::string serialNumber;
    std::string manufacturer;
    std::string product;
    std::string deviceId;  // a printer's IEEE-1284 device ID
    // A queue's: idle, processing or stopped; the spooler's message; where it prints.
    std::string state;
    std::string stateMessage;
    std::string deviceUri;
    bool accepting = true;
};

struct QueueListing {
    std::vector<ListedLine> queues;
    // Why the spooler could not be asked, or what it answered instead of its queues; empty
    // when it listed them, and when no spooler runs there (a system without one has no
    // queues).
    std::string failure;
};

// The devices the system lists of itself (Windows: its serial ports); none on Linux,
// whose devices are read from sysfs.
std::vector<ListedLine> listDevices();

// The queues of a spooler: the system's own for an empty server, else "host[:port]". The
// whole question, connecting included, ends within timeoutMillis.
QueueListing listQueues(const std::string& server, int timeoutMillis);

}  // namespace zt7310::line
