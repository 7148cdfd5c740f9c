/*
 * Builds the English reasons that the line's devices give for failed writes, refused settings and
 * jobs that cannot be confirmed. Each reason names the counts and the timeout involved. Timeouts
 * are shown through millis as "N ms", mostly followed by "(write timeout)", so a reader knows
 * which setting ran out. withWhat joins a reason with what was found afterwards. printerTrouble
 * and troubleLasted put a printer's own trouble before the system's words.
 */
#include "reasons.h"

namespace zt7310::line::reason {

namespace {

// Given as set, with no conversion: 250 gives "250 ms".
std::string millis(int timeoutMillis) {
    return std::to_string(timeoutMillis) + " ms";
}

}  // namespace

std::string stalled(int timeoutMillis) {
    return "the line took no byte for " + millis(timeoutMillis) + " (write timeout)";
}

std::string earlierWriteFailed(const std::string& why) {
    return "an earlier write of this job failed (" + why + "); close the line and open it again";
}

// An empty systemWhy gives the bare phrase, with no trailing colon.
std::string cannotWait(const std::string& systemWhy) {
    return systemWhy.empty() ? "cannot wait for the line" : "cannot wait for the line: " + systemWhy;
}

std::string notDelivered(const std::string& writeFailure) {
    return "not delivered: a write of this job failed (" + writeFailure + ")";
}

// Joins with "; " and drops an empty side: ("a", "b") gives "a; b", ("", "b") gives "b", ("a", "")
// gives "a". Callers that have no cause of their own pass an empty why and get only what was
// found.
std::string withWhat(const std::string& why, const std::string& found) {
    if (why.empty()) return found;
    return found.empty() ? why : why + "; " + found;
}

// Zero bytes is worded on its own: 0 gives "nothing had been written", 12 gives "none of its 12
// bytes had left the computer".
std::string noneLeft(std::size_t taken) {
    return taken == 0 ? "nothing had been written" : "none of its " + std::to_string(taken) + " bytes had left the computer";
}

// gone is the part of taken known to have left, e.g. (5, 12) gives "5 of its 12 bytes had left the
// computer". The one-argument form below is for when that part is not known, hence "may have".
std::string someLeft(std::size_t gone, std::size_t taken) {
    return std::to_string(gone) + " of its " + std::to_string(taken) + " bytes had left the computer";
}

std::string someLeft(std::size_t taken) {
    return "some of its " + std::to_string(taken) + " bytes may have left the computer";
}

std::string speedNotSettable(int speed) {
    return "speed " + std::to_string(speed) + " is not one this system can set";
}

std::string settingsRefused(const std::string& systemWhy) {
    return "the line refused its settings: " + systemWhy;
}

std::string settingsNotTaken(const std::string& mismatch) {
    return "the line did not take its settings: " + mismatch;
}

std::string cannotLock(const std::string& systemWhy) {
    return "cannot lock the line: " + systemWhy;
}

std::string cannotTellIfSent(const std::string& why) {
    return "cannot tell whether the line sent everything: " + why;
}

// queued is a byte count kept as long and printed as given.
std::string cancelledUnsent(long queued) {
    return "cancelled while " + std::to_string(queued) + " bytes had not gone out; dropped";
}

std::string unsentAfter(long queued, int timeoutMillis) {
    return std::to_string(queued) + " bytes had not gone out after " + millis(timeoutMillis) +
           " without progress (write timeout); dropped";
}

std::string noDsrForFlow(const std::string& why) {
    return "DTR/DSR flow control needs the line's DSR, which this line cannot report (" + why + ")";
}

std::string cannotReadDsr(const std::string& why) {
    return "cannot read DSR for DTR/DSR flow control: " + why;
}

std::string dsrHeldLow(int timeoutMillis) {
    return "the printer held DSR low for " + millis(timeoutMillis) + " (write timeout; DTR/DSR flow control)";
}

std::string lastWriteNotTaken(int timeoutMillis) {
    return "the printer had not taken the last write after " + millis(timeoutMillis) + " (write timeout)";
}

std::string cannotWaitForPrinter(const std::string& systemWhy) {
    return "cannot wait for the printer: " + systemWhy;
}

// Chooses the printer's words for the kind of trouble; none gives an empty string.
std::string printerTrouble(PrinterTrouble trouble, const std::string& systemWhy) {
    const char* words = trouble == PrinterTrouble::paperOut ? kPaperOut
                        : trouble == PrinterTrouble::offline ? kPrinterOffline
                        : trouble == PrinterTrouble::busy    ? kDeviceInUse
                                                             : "";
    // With no printer words, the system's reason is returned unchanged. Otherwise, paperOut with
    // systemWhy "x" gives kPaperOut followed by " (x)", and an empty systemWhy gives kPaperOut
    // alone.
    if (*words == '\0') return systemWhy;
    return systemWhy.empty() ? words : std::string(words) + " (" + systemWhy + ")";
}

// Always appends the "took no byte" clause. For PrinterTrouble::none the first part is only
// systemWhy.
std::string troubleLasted(PrinterTrouble trouble, const std::string& systemWhy, int timeoutMillis) {
    return printerTrouble(trouble, systemWhy) + "; the printer took no byte for " + millis(timeoutMillis) +
           " (write timeout)";
}

std::string cannotFind(const std::string& host, const std::string& why) {
    return "cannot find the address of " + host + ": " + why;
}

std::string cannotFindWithin(const std::string& host, int timeoutMillis) {
    return "cannot find the address of " + host + " within " + millis(timeoutMillis);
}

std::string noAddress(const std::string& host) {
    return "no address of " + host + " can be connected to";
}

std::string noConnectionWithin(int timeoutMillis) {
    return "no connection within " + millis(timeoutMillis);
}

std::string cannotEndJob(const std::string& systemWhy) {
    return "cannot end the job: " + systemWhy;
}

std::string keptOpen(int timeoutMillis) {
    return "the printer kept the connection open for " + millis(timeoutMillis) + " after the end of the job";
}

std::string brokeBeforeConfirmed(const std::string& why) {
    return "the connection broke before the printer confirmed the job: " + why;
}

std::string closedBeforeEnd() {
    return "the printer closed the connection before the end of the job";
}

// bytes counts what was sent but not acknowledged when the printer closed the connection.
std::string unacknowledged(long bytes, int timeoutMillis) {
    return "the printer closed the connection, but " + std::to_string(bytes) +
           " bytes sent to it were not acknowledged within " + millis(timeoutMillis);
}

// As in noneLeft, zero bytes taken is worded as nothing written.
std::string noneAcknowledged(std::size_t taken) {
    return taken == 0 ? "nothing had been written" : "the printer acknowledged none of its " + std::to_string(taken) + " bytes";
}

// A negative unacknowledged means the count could not be learned, so only "may have received" is
// said. Otherwise the acknowledged count is taken minus unacknowledged: taken 100, unacknowledged
// 30 gives "acknowledged 70 of its 100 bytes". It expects unacknowledged to be no greater than
// taken.
std::string someAcknowledged(std::size_t taken, long unacknowledged) {
    if (unacknowledged < 0) return "the printer may have received some of its " + std::to_string(taken) + " bytes";
    return "the printer acknowledged " + std::to_string(taken - static_cast<std::size_t>(unacknowledged)) + " of its " +
           std::to_string(taken) + " bytes";
}

std::string spoolerDidNotTake(const std::string& why) {
    return "the spooler did not take the job: " + why;
}

// job is a name such as QueueSystem::jobName gives ("job 42"). words is the spooler's own
// description of the state.
std::string endedAtSpooler(const std::string& job, const std::string& words) {
    return "the spooler ended " + job + " without printing it whole: " + words;
}

std::string cannotAsk(const std::string& job, const std::string& why) {
    return "cannot ask the spooler about " + job + ": " + why;
}

std::string stoppedAtSpooler(const std::string& job, const std::string& words) {
    return job + " stopped at the spooler: " + words;
}

std::string cancelledWhile(const std::string& job, const std::string& words) {
    return "cancelled while " + job + " was " + words;
}

std::string notEndedAfter(const std::string& job, const std::string& words, int timeoutMillis) {
    return job + " had not printed after " + millis(timeoutMillis) + " without progress (write timeout): " + words;
}

std::string withdrawn(const std::string& job) {
    return job + " was withdrawn from the queue and will not print";
}

// Says why the job was not left in the queue: the spooler would resend it from the start.
std::string backToWaiting(const std::string& job, const std::string& words) {
    return job + " had started printing and went back to the queue (" + words +
           "): the spooler would send it again from its start";
}

std::string withdrawnAfterStart(const std::string& job) {
    return job + " was withdrawn from the queue so that it does not print again; what printed before is on paper";
}

std::string notWithdrawn(const std::string& job, const std::string& why) {
    return job + " could not be withdrawn from the queue (" + why + ") and may print later";
}

// The cancel was accepted but its effect could not be read back, so printing later is not ruled
// out.
std::string withdrawalUnconfirmed(const std::string& job, const std::string& why) {
    return job + " was withdrawn from the queue, but the spooler could not be asked whether that took (" + why +
           "): it may print later";
}

std::string spoolerNotRunning(const std::string& where) {
    return "the print spooler at " + where + " is not running";
}

std::string agentSaysNotReady(const std::string& said) {
    return "the printer is not ready, not sent: " + said;
}

std::string requestNotSent(const std::string& why) {
    return "the status request could not be sent: " + why;
}

// came counts the reply bytes that arrived out of wanted. Zero is reported as no reply. Otherwise
// bytes is the caller's rendering of what came: came 3, wanted 8, timeout 500 gives "...cut short:
// 3 of 8 bytes (...) within 500 ms: not ready".
std::string noReply(std::size_t came, std::size_t wanted, const std::string& bytes, int timeoutMillis) {
    if (came == 0) return "no reply to the status request within " + millis(timeoutMillis) + ": not ready";
    return "the reply to the status request was cut short: " + std::to_string(came) + " of " + std::to_string(wanted) +
           " bytes (" + bytes + ") within " + millis(timeoutMillis) + ": not ready";
}

// A reply longer than expected cannot be read, so the printer is taken as not ready.
std::string replyTooLong(std::size_t came) {
    return "the printer sent " + std::to_string(came) + " bytes in reply to the status request, too many to tell: not ready";
}

// Same wording as agentSaysNotReady; only where said came from differs.
std::string printerSaysNotReady(const std::string& said) {
    return "the printer is not ready, not sent: " + said;
}

}  // namespace zt7310::line::reason
