// What a device's answers mean for the driver's two status questions. The devices'
// answers come through DeviceQueries, a seam: the backends ask the system, the tests feed
// the answers of devices that no test machine has (modem lines, printer ports).
#pragma once

#include <string>
#include <vector>

#include "outcome.h"

namespace zt7310::line {

// The driver's questions: 101 before initialisation (is the printer there and online?),
// 100 while waiting for paper (the passbook). Any other question is asked as 100.
constexpr int kQueryOnline = 101;
constexpr int kQueryPaper = 100;

// Modem lines, as DeviceQueries::modemLines reports them.
constexpr unsigned kModemDsr = 0x01;
constexpr unsigned kModemCts = 0x02;
constexpr unsigned kModemDcd = 0x04;

// A printer port's status byte: the IEEE 1284 status lines, which a USB printer reports
// in the same places (the printer class's port status).
constexpr unsigned kPortNoError = 0x08;
constexpr unsigned kPortSelected = 0x10;
constexpr unsigned kPortPaperOut = 0x20;

struct DeviceAnswer {
    enum class Kind {
        answered,    // bits holds the answer
        cannotTell,  // the device has no such lines (a pseudo-terminal, a plain file)
        failed,      // the device should tell but did not (unplugged, an I/O error)
    };
    Kind kind = Kind::answered;
    unsigned value = 0;  // the lines as bits (above), or a count
    std::string why;     // the system's reason, unless answered
};

// The device-answer seam: each call asks the open device once.
class DeviceQueries {
public:
    virtual ~DeviceQueries() = default;
    // A serial line's modem lines.
    virtual DeviceAnswer modemLines() = 0;
    // A printer-class device's status byte.
    virtual DeviceAnswer printerPort() = 0;
    // How many bytes a serial line holds that have not gone out yet.
    virtual DeviceAnswer outputQueue() = 0;
};

// Which modem line a serial printer raises when it is ready.
enum class ReadyLine { dsr, cts, none };

const char* readyLineName(ReadyLine line);

// A serial line: ready when the chosen line is high, for either question.
StatusAnswer modemLineStatus(const DeviceAnswer& answer, ReadyLine line);

// A printer-class device. 101: not ready when not selected, or on an error while paper is
// in (many printers signal an error when out of paper, which is the paper question's
// business). 100: not ready when out of paper, not selected, or in error.
StatusAnswer printerPortStatus(const DeviceAnswer& answer, int query);

// A print queue as its spooler reports it.
struct QueueState {
    bool known = false;
    std::string why;        // when not known: no such queue, the spooler cannot be reached
    int state = 3;          // IPP printer-state: 3 idle, 4 processing, 5 stopped
    bool accepting = true;  // printer-is-accepting-jobs
    std::vector<std::string> reasons;  // printer-state-reasons, "none" or such as "media-empty-error"
    std::string message;    // printer-state-message, may be empty
};

// 101: not ready when the queue is stopped, refuses jobs, or a reason says the printer is
// offline, paused or in trouble (jammed, open, any "-error" reason but paper). 100: also
// when a reason says it is out of paper. Warnings ("-warning") do not count.
StatusAnswer queueStatus(const QueueState& queue, int query);

// A network printer as its SNMP agent reports it (the Printer MIB's device).
struct PrinterMibState {
    bool known = false;
    std::string why;           // when not known: no answer, a reply that could not be read
    std::string agent;         // "192.0.2.7:161", for the words
    int deviceStatus = 0;      // hrDeviceStatus: 1 unknown, 2 running, 3 warning, 4 testing, 5 down
    int printerStatus = 0;     // hrPrinterStatus: 1 other, 2 unknown, 3 idle, 4 printing, 5 warmup
    std::vector<unsigned char> errors;  // hrPrinterDetectedErrorState, bit 0 the first byte's 0x80
};

// Not known: answered ready, the reason said (a printer without an agent still prints).
// 101: not ready when the device is down, or the agent reports it off-line, jammed, its
// door open or in need of service. 100: also when it has no paper or its input tray is empty.
StatusAnswer printerMibStatus(const PrinterMibState& printer, int query);

}  // namespace zt7310::line
