// The line library built without libcups: print queues cannot be reached, and say so.
#include "../backend.h"
#include "../listing.h"

namespace zt7310::line {

namespace {

constexpr const char kWhy[] = "this line library was built without print queue support (libcups)";

class NoQueueDevice : public Device {
public:
    Outcome open(int) override { return Outcome::failure(kWhy); }
    WriteOutcome write(const unsigned char*, std::size_t, int) override { return {0, false, kWhy}; }
    JobOutcome finish(int, std::size_t) override { return JobOutcome::notPrinted(kWhy); }
    JobOutcome discard(std::size_t) override { return JobOutcome::notPrinted(kWhy); }
    StatusAnswer status(int, bool, int) override { return StatusAnswer::notReady(kWhy); }
    void interrupt() override {}
    void clearInterrupt() override {}
    bool interrupted() const override { return false; }
};

}  // namespace

std::unique_ptr<Device> makeQueueDevice(const std::string&, const std::string&) {
    return std::make_unique<NoQueueDevice>();
}

// Without libcups there is no spooler to ask: no queues.
QueueListing listQueues(const std::string&, int) { return {}; }

}  // namespace zt7310::line
