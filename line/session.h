// The rules every line follows, whatever its kind and platform:
// - a job runs from open to close; writes outside a job fail;
// - every open starts a new job: a job still open from before is ended first, without
//   confirmation, and never continued;
// - once a write of a job fails, later writes of the job fail too and its close answers
//   negative: bytes never go out with a hole before them, and a failure is never
//   reported as a success;
// - a job that is not delivered ends as not printed (nothing of it can reach paper) or
//   unknown (some of it may have): never as delivered;
// - cancel(), from any thread, ends the open, write or close in progress at once, and
//   the job with it; it acts on a line that is open or opening;
// - the session owns the outcome of the job that the last open started or tried to start:
//   a failed or refused open is a job not printed; closing a line that is not open answers
//   that outcome again, as often as asked until the next open (the driver closes on PAUSE
//   and again at the end); a line never opened answers not printed;
// - after a job that ended unknown, settle() watches what the line can still tell of it,
//   without changing the outcome close() answers; cancel() ends that watch too, and the
//   next open lets go of it.
// The calls other than cancel() come one at a time (the Java object serialises them).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device.h"
#include "line_mutex.h"
#include "outcome.h"
#include "status_request.h"

namespace zt7310::line {

class Session {
public:
    explicit Session(std::unique_ptr<Device> device);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Outcome open(int timeoutMillis);
    // An open that failed before the line was asked (the application's own reason): the
    // job it would have started ends not printed.
    void refuse(const std::string& why);
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis);
    JobOutcome close(int timeoutMillis);
    StatusAnswer status(int query, int timeoutMillis);
    // Any thread.
    void cancel();
    // Ends an open job without waiting or confirming, as when the application lets go of
    // the port or opens the line again; when no job was open, the last job's outcome.
    JobOutcome abandon();
    // What the line learns of the last job within timeoutMillis (see Device::settle);
    // the last job's outcome when no job is watched.
    JobOutcome settle(int timeoutMillis);
    // Whether the last job, ended unknown, is still watched.
    bool watching() const;
    std::vector<unsigned char> received() const;
    bool isOpen() const { return phase() == Phase::open; }
    // The bytes the line took in the current (or last) job.
    std::size_t taken() const { return taken_; }
    int spoolerJob() const { return device_->spoolerJob(); }
    // See Device::askSnmp.
    bool askSnmp(const SnmpSettings& settings) { return device_->askSnmp(settings); }
    // The status from a request of the printer's own (status_request.h), set once before
    // the first open; false for a line that cannot send one (a queue), or set too late.
    bool useStatusRequest(const StatusRequest& request);

private:
    enum class Phase { closed, opening, open, settling };

    void setPhase(Phase phase);
    Phase phase() const;

    std::unique_ptr<Device> device_;
    // Guards phase_ between cancel() and the calls that change it.
    mutable LineMutex phaseMutex_;
    Phase phase_ = Phase::closed;
    // Why the job can no longer be delivered; empty while it goes well.
    std::string brokenBy_;
    std::size_t taken_ = 0;
    JobOutcome last_;
    // A status request is set once, before the first open.
    bool everOpened_ = false;
    bool requesting_ = false;
};

}  // namespace zt7310::line
