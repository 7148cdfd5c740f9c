// Every reason a person reads from a line, whatever the system: the same event has the
// same words on every system, and tests take them from here. The system's own words for
// a failed call (strerror, FormatMessage) are added where a reason takes them.
#pragma once

#include <cstddef>
#include <string>

#include "printer_trouble.h"

namespace zt7310::line::reason {

// A call on a line.
inline constexpr char kCancelled[] = "cancelled";
inline constexpr char kLineNotOpen[] = "the line is not open";
inline constexpr char kDeviceNotOpen[] = "the device is not open";
inline constexpr char kTookFewer[] = "the line took fewer bytes than it was given";
std::string stalled(int timeoutMillis);
std::string earlierWriteFailed(const std::string& why);
std::string cannotWait(const std::string& systemWhy);

// The end of a job, whatever the line.
inline constexpr char kCancelledDropped[] = "cancelled; what was not yet sent is dropped";
inline constexpr char kAbandoned[] = "ended without confirmation (the port was let go of or opened again)";
inline constexpr char kNeverOpened[] = "the line has not been opened";
inline constexpr char kStillOpen[] = "the job is still open";
inline constexpr char kNothingToWatch[] = "the line can tell nothing more of this job";
inline constexpr char kStillWatching[] = "the printer has not yet said how the job ended";
// A reason with what the line found when it dropped the job: "cancelled; ...; 12 bytes
// were still queued".
std::string withWhat(const std::string& why, const std::string& found);
std::string notDelivered(const std::string& writeFailure);

// Opening a line.
inline constexpr char kLineInUse[] = "the line is in use by another program";
inline constexpr char kDeviceInUse[] = "the device is in use by another program";
// Windows cannot tell a port held by another program from one this user may not open.
inline constexpr char kLineInUseOrForbidden[] = "the line is in use by another program (or this user may not open it)";
inline constexpr char kSerialNotPrinter[] =
    "a serial line, not a printer device: open it as a serial line, with its settings";
inline constexpr char kNotSerial[] = "not a serial line";
std::string settingsRefused(const std::string& systemWhy);
std::string speedNotSettable(int speed);
std::string settingsNotTaken(const std::string& mismatch);
std::string cannotLock(const std::string& systemWhy);

// What of a dropped job had left the computer.
std::string noneLeft(std::size_t taken);
std::string someLeft(std::size_t gone, std::size_t taken);
std::string someLeft(std::size_t taken);

// A serial line with DTR/DSR flow control, where the system leaves DSR to the line library.
std::string noDsrForFlow(const std::string& why);
std::string cannotReadDsr(const std::string& why);
std::string dsrHeldLow(int timeoutMillis);

// A serial line's end of a job.
std::string cannotTellIfSent(const std::string& why);
std::string cancelledUnsent(long queued);
std::string unsentAfter(long queued, int timeoutMillis);

// A printer device's end of a job.
inline constexpr char kCancelledLastWrite[] = "cancelled while the printer took the last write";
inline constexpr char kErrorAtEnd[] = "the device reported an error at the end of the job";
std::string lastWriteNotTaken(int timeoutMillis);
std::string cannotWaitForPrinter(const std::string& systemWhy);

// A printer device in trouble, in the printer's words with the system's after them:
// "paper out (No space left on device)".
inline constexpr char kPaperOut[] = "paper out";
inline constexpr char kPrinterOffline[] = "the printer is off-line or unplugged";
// Held by another program: kDeviceInUse.
inline constexpr char kStatusLinesSaySo[] = "its status lines say so";
std::string printerTrouble(PrinterTrouble trouble, const std::string& systemWhy);
// The trouble lasted the write timeout without a byte taken.
std::string troubleLasted(PrinterTrouble trouble, const std::string& systemWhy, int timeoutMillis);

// A raw TCP port.
inline constexpr char kConnectionNotOpen[] = "the connection is not open";
inline constexpr char kTcpStatus[] = "a raw TCP port cannot tell the printer's status: answered ready";
inline constexpr char kCancelledConfirming[] = "cancelled while waiting for the printer";
std::string cannotFind(const std::string& host, const std::string& why);
std::string cannotFindWithin(const std::string& host, int timeoutMillis);
std::string noAddress(const std::string& host);
std::string noConnectionWithin(int timeoutMillis);
std::string cannotEndJob(const std::string& systemWhy);
std::string keptOpen(int timeoutMillis);
std::string brokeBeforeConfirmed(const std::string& why);
std::string closedBeforeEnd();
std::string unacknowledged(long bytes, int timeoutMillis);
std::string noneAcknowledged(std::size_t taken);
// unacknowledged -1: the system cannot tell.
std::string someAcknowledged(std::size_t taken, long unacknowledged);
// An open refused before connecting: what the printer's status source said.
std::string agentSaysNotReady(const std::string& said);

// A status request of the printer's own (status_request.h).
inline constexpr char kNotAskedAfterFailure[] =
    "not asked: a write of this job failed, and the request could follow part of it";
std::string requestNotSent(const std::string& why);
std::string noReply(std::size_t came, std::size_t wanted, const std::string& bytes, int timeoutMillis);
std::string replyTooLong(std::size_t came);
std::string printerSaysNotReady(const std::string& said);

// A print queue.
inline constexpr char kNeverStarted[] = "it never started printing";
inline constexpr char kHadStarted[] = "it had started printing";
inline constexpr char kLeftToFinish[] = "it had started printing and is left to finish";
std::string spoolerDidNotTake(const std::string& why);
std::string endedAtSpooler(const std::string& job, const std::string& words);
std::string cannotAsk(const std::string& job, const std::string& why);
std::string stoppedAtSpooler(const std::string& job, const std::string& words);
std::string cancelledWhile(const std::string& job, const std::string& words);
std::string notEndedAfter(const std::string& job, const std::string& words, int timeoutMillis);
std::string withdrawn(const std::string& job);
std::string backToWaiting(const std::string& job, const std::string& words);
std::string withdrawnAfterStart(const std::string& job);
std::string notWithdrawn(const std::string& job, const std::string& why);
std::string withdrawalUnconfirmed(const std::string& job, const std::string& why);
std::string spoolerNotRunning(const std::string& where);

}  // namespace zt7310::line::reason
