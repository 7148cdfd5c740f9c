#include "serial_device.h"

#include "line_device.h"
#include "output_drain.h"
#include "reasons.h"

namespace zt7310::line {

namespace {

class SerialDevice : public LineDevice {
public:
    SerialDevice(std::unique_ptr<SerialSystem> system, const SerialSettings& settings)
        : LineDevice(system->line()), system_(std::move(system)), settings_(settings) {}

    ~SerialDevice() override { release(); }

    Outcome open(int) override {
        if (!line_.unusable().empty()) return Outcome::failure(line_.unusable());
        const std::string refused = system_->open(settings_);
        if (!refused.empty()) return Outcome::failure(refused);
        queries_ = system_->queries();
        return Outcome::success();
    }

    // Waits while the output queue empties, for as long as it keeps going down.
    JobOutcome finish(int timeoutMillis, std::size_t taken) override {
        line_.readAvailable();
        long left = -1;
        const Outcome drained = awaitEmptyOutputQueue(*queries_, line_.waiter(), timeoutMillis, &left);
        if (drained.ok) {
            release();
            return JobOutcome::confirmed();
        }
        system_->dropOutput();
        release();
        return droppedWith(taken, left, drained.reason);
    }

    JobOutcome discard(std::size_t taken) override {
        long left = -1;
        if (line_.isOpen() && queries_) {
            left = queuedOutput(*queries_);
            system_->dropOutput();
        }
        release();
        return droppedWith(taken, left, "");
    }

    StatusAnswer status(int, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady(reason::kLineNotOpen);
        return modemLineStatus(queries_->modemLines(), settings_.ready);
    }

private:
    void release() {
        queries_.reset();
        system_->close();
    }

    const std::unique_ptr<SerialSystem> system_;
    const SerialSettings settings_;
    std::unique_ptr<DeviceQueries> queries_;
};

}  // namespace

std::unique_ptr<Device> makeSerialDevice(std::unique_ptr<SerialSystem> system, const SerialSettings& settings) {
    return std::make_unique<SerialDevice>(std::move(system), settings);
}

}  // namespace zt7310::line
