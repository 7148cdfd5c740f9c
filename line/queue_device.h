// A queue of a print spooler, the same on every system: each job from open to close is one
// raw job, and close waits, bounded, for the spooler to report the job's end, for as long
// as the job keeps moving. A job that cannot be confirmed is withdrawn from the queue when
// it has not started printing, so that it can safely be printed again; one that has
// started and is still printing is left to finish, and its outcome is unknown. A job that
// started and then went back to the queue (the printer paused or stopped, a backend to be
// retried, a spooler restarting it), or whose state can no longer be asked, is withdrawn
// at once: the spooler would send it again from its start, printing it twice. Its outcome
// is unknown. The spooler's calls are behind
// QueueSystem (posix/cups_queue.cpp through libcups, win32/spooler_queue.cpp through
// winspool).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "device.h"
#include "waiter.h"

namespace zt7310::line {

// A job as the spooler reports it.
struct SpooledJob {
    enum class State {
        waiting,    // queued, held or still coming in
        printing,   // being sent to the printer
        stopped,    // stopped or in error: the spooler may go on later
        completed,  // sent whole
        ended,      // cancelled or aborted at the spooler
        gone,       // no longer in the queue: a spooler that forgets jobs once sent
        unknown,    // the spooler could not be asked (why)
    };
    State state = State::unknown;
    // The printer has begun on it: some of it may be on paper.
    bool started = false;
    // Its state in the spooler's words: "pending (printer-stopped)".
    std::string words;
    // Changes whenever the job moves on without changing state (a page printed).
    std::string progress;
    std::string why;
};

class QueueSystem {
public:
    virtual ~QueueSystem() = default;

    virtual Waiter& waiter() = 0;
    virtual const Waiter& waiter() const = 0;
    // Ends every wait of the spooler's own, too; clearInterrupt() forgets it.
    virtual void interrupt() { waiter().interrupt(); }
    virtual void clearInterrupt() { waiter().clear(); }
    // Why no job can be started here at all, or empty.
    virtual std::string refusal() const { return {}; }
    // How often a job's state is asked while waiting for its end.
    virtual int pollMillis() const = 0;

    // Starts a raw job, its one document to follow; the job's number in jobName().
    virtual Outcome startJob(int timeoutMillis) = 0;
    virtual WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) = 0;
    // Ends the document: from here the spooler sends the job to the printer.
    virtual Outcome endDocument(int timeoutMillis) = 0;
    virtual bool hasJob() const = 0;
    // The job's number at the spooler, kept after the job is let go of.
    virtual int jobNumber() const = 0;
    std::string jobName() const { return "job " + std::to_string(jobNumber()); }
    virtual SpooledJob job() = 0;
    // Cancels the job at the spooler; false, with why, when the spooler did not take it.
    virtual bool withdraw(std::string* why) = 0;
    // Lets go of the job as it stands (its connection, the printer's handle).
    virtual void letGo() = 0;

    virtual StatusAnswer status(int query, int timeoutMillis) = 0;
};

std::unique_ptr<Device> makeQueueDevice(std::unique_ptr<QueueSystem> system);

}  // namespace zt7310::line
