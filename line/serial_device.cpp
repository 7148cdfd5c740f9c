#include "serial_device.h"

#include "line_device.h"
#include "output_drain.h"
#include "reasons.h"

namespace zt7310::line {

namespace {

// How often DSR and the output queue are looked at while output is held.
constexpr int kDsrPollMillis = 10;

// Under DTR/DSR flow control kept here, bytes go to the line in pieces of about a tenth of
// a second at the line's speed, each once DSR is high and the system's output queue holds
// less than a piece: when the printer lowers DSR, at most about two pieces are still on
// their way (a printer lowers it with room to spare).
std::size_t dsrPieceBytes(int speed) {
    const std::size_t bytes = speed > 0 ? static_cast<std::size_t>(speed) / 100 : 0;
    return bytes < 8 ? 8 : bytes;
}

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
        if (holdsForDsr()) {
            // Without DSR to read, output could not be held: the open fails rather than
            // overrun the printer.
            const DeviceAnswer lines = queries_->modemLines();
            if (lines.kind != DeviceAnswer::Kind::answered) {
                release();
                return Outcome::failure(reason::noDsrForFlow(lines.why));
            }
        }
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        if (!holdsForDsr()) return line_.write(bytes, length, timeoutMillis);
        const std::size_t piece = dsrPieceBytes(settings_.speed);
        WriteOutcome total;
        while (total.taken < length) {
            const Outcome clear = awaitDsr(piece, timeoutMillis);
            if (!clear.ok) return {total.taken, false, clear.reason};
            const std::size_t left = length - total.taken;
            WriteOutcome part = line_.write(bytes + total.taken, left < piece ? left : piece, timeoutMillis);
            total.taken += part.taken;
            if (!part.ok) {
                part.taken = total.taken;
                return part;
            }
        }
        return total;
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
        return cutShort(taken, left, HeldBy::computer, drained.reason);
    }

    JobOutcome discard(std::size_t taken) override {
        long left = -1;
        if (line_.isOpen() && queries_) {
            left = queuedOutput(*queries_);
            system_->dropOutput();
        }
        release();
        return cutShort(taken, left, HeldBy::computer, "");
    }

    StatusAnswer status(int, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady(reason::kLineNotOpen);
        return modemLineStatus(queries_->modemLines(), settings_.ready);
    }

private:
    bool holdsForDsr() const { return settings_.flow == Flow::dtrdsr && !system_->holdsOutputForDsr(); }

    // Waits until DSR is high and the output queue holds less than a piece, within the
    // write timeout, which starts anew while the queue goes down.
    Outcome awaitDsr(std::size_t piece, int timeoutMillis) {
        Deadline held(timeoutMillis, line_.waiter().clock());
        long before = -1;
        for (;;) {
            line_.readAvailable();
            const DeviceAnswer lines = queries_->modemLines();
            if (lines.kind != DeviceAnswer::Kind::answered) return Outcome::failure(reason::cannotReadDsr(lines.why));
            const bool dsr = (lines.value & kModemDsr) != 0;
            // -1: the system cannot tell; what went before is taken as gone.
            const long queued = queuedOutput(*queries_);
            if (dsr && queued < static_cast<long>(piece)) return Outcome::success();
            if (queued >= 0 && before >= 0 && queued < before) held.restart();
            before = queued;
            switch (line_.waiter().pause(kDsrPollMillis, held)) {
                case Waiter::Wake::ready: continue;
                case Waiter::Wake::interrupted: return Outcome::failure(reason::kCancelled);
                case Waiter::Wake::timedOut:
                    return Outcome::failure(dsr ? reason::stalled(timeoutMillis) : reason::dsrHeldLow(timeoutMillis));
                case Waiter::Wake::failed: break;
            }
            return Outcome::failure(reason::cannotWait(""));
        }
    }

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
