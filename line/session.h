// The rules every line follows, whatever its kind and platform:
// - a job runs from open to close; writes outside a job fail;
// - once a write of a job fails, later writes of the job fail too and its close answers
//   negative: bytes never go out with a hole before them, and a failure is never
//   reported as a success;
// - cancel(), from any thread, ends the open, write or close in progress at once, and
//   the job with it; it acts on a line that is open or opening, and a later open starts
//   afresh;
// - closing a line that is not open answers 0: the driver closes on PAUSE and again at
//   the end.
// The calls other than cancel() come one at a time (the Java object serialises them).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device.h"
#include "outcome.h"

namespace zt7310::line {

class Session {
public:
    explicit Session(std::unique_ptr<Device> device);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Outcome open(int timeoutMillis);
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis);
    Outcome close(int timeoutMillis);
    StatusAnswer status(int query, int timeoutMillis);
    // Any thread.
    void cancel();
    // Ends an open job without waiting or confirming, as when the application lets go of
    // the port.
    void abandon();
    std::vector<unsigned char> received() const;
    bool isOpen() const { return phase() == Phase::open; }

private:
    enum class Phase { closed, opening, open };

    void setPhase(Phase phase);
    Phase phase() const;

    std::unique_ptr<Device> device_;
    // Guards phase_ between cancel() and the calls that change it.
    mutable std::mutex phaseMutex_;
    Phase phase_ = Phase::closed;
    // Why the job can no longer be delivered; empty while it goes well.
    std::string brokenBy_;
};

}  // namespace zt7310::line
