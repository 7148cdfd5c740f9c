#include "printer_device.h"

#include "line_device.h"
#include "reasons.h"

namespace zt7310::line {

namespace {

// How often a printer in trouble is asked again.
constexpr int kTroubleRetryMillis = 250;

class PrinterDevice : public LineDevice {
public:
    explicit PrinterDevice(std::unique_ptr<PrinterSystem> system)
        : LineDevice(system->line()), system_(std::move(system)) {}

    ~PrinterDevice() override { release(); }

    // Never waits: a device that is not ready to be opened says so at once.
    Outcome open(int) override {
        if (!line_.unusable().empty()) return Outcome::failure(line_.unusable());
        const std::string refused = system_->open();
        if (!refused.empty()) return Outcome::failure(refused);
        queries_ = system_->queries();
        return Outcome::success();
    }

    // A printer in trouble (out of paper, off-line, held by another program) is asked
    // again until it takes bytes, for as long as the write timeout without a byte taken;
    // then the write fails in the printer's words. A printer given paper goes on where it
    // stopped: what it took is never handed to it again.
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        WriteOutcome total;
        Deadline trouble(timeoutMillis, line_.waiter().clock());
        for (;;) {
            WriteOutcome part = line_.write(bytes + total.taken, length - total.taken, timeoutMillis);
            total.taken += part.taken;
            if (part.ok) return total;
            const PrinterTrouble kind = system_->troubleOf(part.systemError);
            if (kind == PrinterTrouble::none) {
                part.taken = total.taken;
                // The line's own words for a write that took no byte for the timeout.
                if (part.stalled) part.reason = stalledWhy(timeoutMillis, part.reason);
                return part;
            }
            if (part.taken > 0) trouble.restart();
            switch (line_.waiter().pause(kTroubleRetryMillis, trouble)) {
                case Waiter::Wake::ready: continue;
                case Waiter::Wake::interrupted: return {total.taken, false, reason::kCancelled};
                case Waiter::Wake::timedOut:
                    return {total.taken, false, reason::troubleLasted(kind, part.reason, timeoutMillis), part.systemError};
                case Waiter::Wake::failed: break;
            }
            return {total.taken, false, reason::withWhat(reason::printerTrouble(kind, part.reason), reason::cannotWait("")),
                    part.systemError};
        }
    }

    // Closing the device before it has taken the last write would drop that write.
    // What a device took has left the computer: once a byte is taken, a job that is not
    // confirmed may have reached paper.
    JobOutcome finish(int timeoutMillis, std::size_t taken) override {
        std::string why;
        const Waiter::Wake wake = system_->awaitLastWrite(Deadline(timeoutMillis), &why);
        release();
        switch (wake) {
            case Waiter::Wake::ready: return why.empty() ? JobOutcome::confirmed() : JobOutcome::failed(taken, why);
            case Waiter::Wake::interrupted: return JobOutcome::failed(taken, reason::kCancelledLastWrite);
            case Waiter::Wake::timedOut: return JobOutcome::failed(taken, reason::lastWriteNotTaken(timeoutMillis));
            case Waiter::Wake::failed: break;
        }
        return JobOutcome::failed(taken, reason::cannotWaitForPrinter(why));
    }

    JobOutcome discard(std::size_t taken) override {
        release();
        return cutShort(taken, 0, HeldBy::computer, "");
    }

    StatusAnswer status(int query, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady(reason::kDeviceNotOpen);
        return printerPortStatus(queries_->printerPort(), query);
    }

private:
    // A printer that took no byte for the timeout, in its words where its status lines
    // tell why (out of paper, off-line); else the line's.
    std::string stalledWhy(int timeoutMillis, const std::string& stalled) {
        if (!queries_) return stalled;
        const DeviceAnswer port = queries_->printerPort();
        if (port.kind != DeviceAnswer::Kind::answered) return stalled;
        const PrinterTrouble kind = troubleOfStatusLines(port.value);
        if (kind == PrinterTrouble::none) return stalled;
        return reason::troubleLasted(kind, reason::kStatusLinesSaySo, timeoutMillis);
    }

    void release() {
        queries_.reset();
        line_.close();
    }

    const std::unique_ptr<PrinterSystem> system_;
    std::unique_ptr<DeviceQueries> queries_;
};

}  // namespace

std::unique_ptr<Device> makePrinterDevice(std::unique_ptr<PrinterSystem> system) {
    return std::make_unique<PrinterDevice>(std::move(system));
}

}  // namespace zt7310::line
