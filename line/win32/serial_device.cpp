// A COM port: opened for this process alone and for overlapped I/O, set through its device
// control block and checked by reading the block back, with timeouts that leave every wait
// to the line.
#include "../backend.h"
#include "../output_drain.h"
#include "comm_settings.h"
#include "overlapped_line.h"
#include "system_text.h"
#include "win32_devices.h"

namespace zt7310::line::win32 {

namespace {

// The driver's buffers, asked for (a driver may keep its own).
constexpr DWORD kBufferBytes = 4096;

class SerialDevice : public Device {
public:
    SerialDevice(std::string name, const SerialSettings& settings, QueriesFactory queries)
        : name_(std::move(name)), settings_(settings), makeQueries_(std::move(queries)) {}

    ~SerialDevice() override { release(); }

    Outcome open(int) override {
        if (!line_.unusable().empty()) return Outcome::failure(line_.unusable());
        // No sharing: a COM port is one program's at a time, and one that another program
        // holds is refused here.
        const HANDLE handle = CreateFileW(wide(devicePath(name_)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return Outcome::failure(openFailure(GetLastError()));
        OverlappedLine::Use use;
        use.pieceBytes = serialPieceBytes(settings_.speed);
        use.readsBack = true;
        line_.adopt(handle, use);
        const std::string refused = setUp(handle);
        if (!refused.empty()) {
            release();
            return Outcome::failure(refused);
        }
        queries_ = makeQueries_(handle);
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        return line_.write(bytes, length, timeoutMillis);
    }

    // Every write has completed, so what is left is in the driver's output queue: waits
    // while it empties, for as long as it keeps going down. (FlushFileBuffers would wait
    // for the same without a bound and without a way to cancel it.)
    Outcome finish(int timeoutMillis) override {
        line_.readAvailable();
        const Outcome drained = awaitEmptyOutputQueue(*queries_, line_.waiter, timeoutMillis);
        if (drained.ok) {
            release();
        } else {
            discard();
        }
        return drained;
    }

    void discard() override {
        if (line_.handle() != INVALID_HANDLE_VALUE) PurgeComm(line_.handle(), PURGE_TXABORT | PURGE_TXCLEAR);
        release();
    }

    StatusAnswer status(int, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady("the line is not open");
        return modemLineStatus(queries_->modemLines(), settings_.ready);
    }

    void interrupt() override { line_.waiter.interrupt(); }
    void clearInterrupt() override { line_.waiter.clear(); }
    bool interrupted() const override { return line_.waiter.interrupted(); }
    std::vector<unsigned char> received() const override { return line_.received.kept(); }

private:
    // The settings, then the timeouts; empty, or why the line cannot be used.
    std::string setUp(HANDLE handle) {
        // Advisory: a driver may keep buffers of its own size.
        SetupComm(handle, kBufferBytes, kBufferBytes);
        DCB current{};
        current.DCBlength = sizeof current;
        if (!GetCommState(handle, &current)) {
            return failedBecause("not a serial port (its settings cannot be read)", GetLastError());
        }
        DCB wanted{};
        const std::string impossible = makeDcb(current, settings_, &wanted);
        if (!impossible.empty()) return impossible;
        if (!SetCommState(handle, &wanted)) return failedBecause("the port refused its settings", GetLastError());
        DCB got{};
        got.DCBlength = sizeof got;
        if (!GetCommState(handle, &got)) return failedBecause("cannot read the port's settings back", GetLastError());
        const std::string mismatch = dcbMismatch(settings_, got);
        if (!mismatch.empty()) return "the port did not take its settings: " + mismatch;
        COMMTIMEOUTS timeouts = lineTimeouts();
        if (!SetCommTimeouts(handle, &timeouts)) return failedBecause("the port refused its timeouts", GetLastError());
        // Whatever arrived before the job is not the printer's answer to it.
        PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR);
        return {};
    }

    void release() {
        queries_.reset();
        line_.closeHandle();
    }

    const std::string name_;
    const SerialSettings settings_;
    const QueriesFactory makeQueries_;
    std::unique_ptr<DeviceQueries> queries_;
    OverlappedLine line_;
};

}  // namespace

std::size_t serialPieceBytes(int speed) {
    // About ten bits a byte on the line.
    const long bytes = speed / 100;
    return static_cast<std::size_t>(bytes < 16 ? 16 : bytes > 4096 ? 4096 : bytes);
}

std::string openFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return failedBecause("no such port", error);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return failedBecause("the port is in use by another program (or this user may not open it)", error);
    }
    // Anything else, the system's reason alone: what failed is plain to the caller.
    return systemReason(error);
}

std::unique_ptr<Device> makeSerialDevice(const std::string& name, const SerialSettings& settings,
                                         QueriesFactory queries) {
    return std::make_unique<SerialDevice>(name, settings, std::move(queries));
}

}  // namespace zt7310::line::win32

namespace zt7310::line {

std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings) {
    return win32::makeSerialDevice(path, settings, win32::systemQueries);
}

}  // namespace zt7310::line
