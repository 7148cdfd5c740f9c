// A printer port (LPT1) or any file or device that exists but a COM port, written as it
// is; the status comes from the parallel port driver.
#include "../backend.h"
#include "comm_settings.h"
#include "overlapped_line.h"
#include "system_text.h"
#include "win32_devices.h"

namespace zt7310::line::win32 {

namespace {

class PrinterDevice : public Device {
public:
    PrinterDevice(std::string name, QueriesFactory queries) : name_(std::move(name)), makeQueries_(std::move(queries)) {}

    ~PrinterDevice() override { release(); }

    // A device that is there opens at once; nothing is created.
    Outcome open(int) override {
        if (!line_.unusable().empty()) return Outcome::failure(line_.unusable());
        const HANDLE handle = CreateFileW(wide(devicePath(name_)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OVERLAPPED, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return Outcome::failure(openFailure(GetLastError()));
        OverlappedLine::Use use;
        use.appends = true;
        line_.adopt(handle, use);
        // A COM port written with whatever settings it was left in sends at a speed no one
        // chose: it is a serial line, to be opened as one. Only a serial port's driver
        // keeps an event mask (and answers for it on a handle opened for writing alone).
        DWORD events = 0;
        if (GetCommMask(handle, &events)) {
            release();
            return Outcome::failure("a serial line, not a printer device: open it as a serial line, with its settings");
        }
        queries_ = makeQueries_(handle);
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        return line_.write(bytes, length, timeoutMillis);
    }

    // A write completes once the port has taken it: after the last one nothing is left
    // on the computer's side.
    Outcome finish(int) override {
        release();
        return Outcome::success();
    }

    void discard() override { release(); }

    StatusAnswer status(int query, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady("the device is not open");
        return printerPortStatus(queries_->printerPort(), query);
    }

    void interrupt() override { line_.waiter.interrupt(); }
    void clearInterrupt() override { line_.waiter.clear(); }
    bool interrupted() const override { return line_.waiter.interrupted(); }

private:
    void release() {
        queries_.reset();
        line_.closeHandle();
    }

    const std::string name_;
    const QueriesFactory makeQueries_;
    std::unique_ptr<DeviceQueries> queries_;
    OverlappedLine line_;
};

}  // namespace

std::unique_ptr<Device> makePrinterDevice(const std::string& name, QueriesFactory queries) {
    return std::make_unique<PrinterDevice>(name, std::move(queries));
}

}  // namespace zt7310::line::win32

namespace zt7310::line {

std::unique_ptr<Device> makePrinterDevice(const std::string& path) {
    return win32::makePrinterDevice(path, win32::systemQueries);
}

}  // namespace zt7310::line
