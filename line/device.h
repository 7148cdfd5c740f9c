// A device as a backend drives it: the platform's own calls for one kind of line (a
// serial line, a printer-class device, a raw TCP port, a print queue). The rules that
// every line follows whatever its kind (see session.h) are not the device's business.
#pragma once

#include <cstddef>
#include <vector>

#include "outcome.h"

namespace zt7310::line {

struct SnmpSettings;
class SystemLine;

class Device {
public:
    virtual ~Device() = default;

    // Opens the line for a job. Every wait is bounded by timeoutMillis and ends early when
    // interrupted.
    virtual Outcome open(int timeoutMillis) = 0;

    // Hands bytes to the line. A wait may last timeoutMillis without the line taking a
    // byte; each byte taken starts the wait anew.
    virtual WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) = 0;

    // Ends the job, confirming delivery as far as the line can tell, bounded as write;
    // taken is how many bytes of the job the line took. When not delivered, the outcome
    // says whether any of it can still reach paper.
    virtual JobOutcome finish(int timeoutMillis, std::size_t taken) = 0;

    // Ends the job at once, confirming nothing: what is still on this computer is
    // dropped, a spooled job that has not started printing is withdrawn. The outcome says
    // whether any of it can still reach paper.
    virtual JobOutcome discard(std::size_t taken) = 0;

    // Answers the driver's status question (101 before initialisation, 100 for paper).
    // A device that must be open to answer is told whether it is.
    virtual StatusAnswer status(int query, bool open, int timeoutMillis) = 0;

    // From now on the printer's SNMP agent answers the status questions, and an open is
    // refused while it says the printer is off-line; false for a line that cannot ask one.
    virtual bool askSnmp(const SnmpSettings&) { return false; }

    // The line bytes go through while open, for a status request; null for a device
    // without one (a queue).
    virtual SystemLine* systemLine() { return nullptr; }

    // Called from any thread: the wait in progress, or the next one, ends at once.
    virtual void interrupt() = 0;
    // Forgets an interruption, when a new job starts.
    virtual void clearInterrupt() = 0;
    virtual bool interrupted() const = 0;

    // The spooler's number for the current or last job, 0 for a line without a spooler.
    virtual int spoolerJob() const { return 0; }

    // What the printer sent back during the job, bounded (see ReceivedBytes).
    virtual std::vector<unsigned char> received() const { return {}; }

    // After a job that ended unknown, whether the line can still learn how it ended (a
    // printer that may yet close the connection in order, a queued job still printing).
    virtual bool watching() const { return false; }
    // Waits, bounded and interruptible, for what the line can still learn of the last
    // job: delivered, or not printed, or unknown for good once there is nothing left to
    // watch; unknown while watching() still holds (nothing learnt yet).
    virtual JobOutcome settle(int) { return JobOutcome::unknown(""); }
    // Lets go of what settle() watches, as a new job starts.
    virtual void stopWatching() {}
};

}  // namespace zt7310::line
