#include "printer_device.h"

#include "line_device.h"
#include "reasons.h"

namespace zt7310::line {

namespace {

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
        return JobOutcome::failed(taken, taken == 0 ? reason::noneLeft(0) : reason::someLeft(taken, taken));
    }

    StatusAnswer status(int query, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady(reason::kDeviceNotOpen);
        return printerPortStatus(queries_->printerPort(), query);
    }

private:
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
