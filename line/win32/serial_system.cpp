// A COM port as Windows opens it: for this process alone and for overlapped I/O, set
// through its device control block and checked by reading the block back, with timeouts
// that leave every wait to the line.
#include "../backend.h"
#include "../reasons.h"
#include "../serial_device.h"
#include "comm_settings.h"
#include "overlapped_line.h"
#include "system_text.h"
#include "win32_devices.h"

namespace zt7310::line::win32 {

namespace {

// The driver's buffers, asked for (a driver may keep its own).
constexpr DWORD kBufferBytes = 4096;

class Win32Serial : public SerialSystem {
public:
    Win32Serial(std::string name, QueriesFactory queries) : name_(std::move(name)), makeQueries_(std::move(queries)) {}

    SystemLine& line() override { return line_; }

    // No sharing: a COM port is one program's at a time, and one that another program
    // holds is refused here.
    std::string open(const SerialSettings& settings) override {
        const HANDLE handle = CreateFileW(wide(devicePath(name_)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return openFailure(GetLastError());
        OverlappedLine::Use use;
        use.pieceBytes = serialPieceBytes(settings.speed);
        use.readsBack = true;
        line_.adopt(handle, use);
        const std::string refused = setUp(handle, settings);
        if (!refused.empty()) line_.close();
        return refused;
    }

    std::unique_ptr<DeviceQueries> queries() override { return makeQueries_(line_.handle()); }

    // The DCB's fOutxDsrFlow.
    bool holdsOutputForDsr() const override { return true; }

    void dropOutput() override { PurgeComm(line_.handle(), PURGE_TXABORT | PURGE_TXCLEAR); }

    void close() override { line_.close(); }

private:
    // The settings, then the timeouts; empty, or why the line cannot be used.
    static std::string setUp(HANDLE handle, const SerialSettings& settings) {
        // Advisory: a driver may keep buffers of its own size.
        SetupComm(handle, kBufferBytes, kBufferBytes);
        DCB current{};
        current.DCBlength = sizeof current;
        if (!GetCommState(handle, &current)) {
            return failedBecause(std::string(reason::kNotSerial) + " (its settings cannot be read)", GetLastError());
        }
        DCB wanted{};
        const std::string impossible = makeDcb(current, settings, &wanted);
        if (!impossible.empty()) return impossible;
        if (!SetCommState(handle, &wanted)) return reason::settingsRefused(systemReason(GetLastError()));
        DCB got{};
        got.DCBlength = sizeof got;
        if (!GetCommState(handle, &got)) return failedBecause("cannot read the port's settings back", GetLastError());
        const std::string mismatch = dcbMismatch(settings, got);
        if (!mismatch.empty()) return reason::settingsNotTaken(mismatch);
        COMMTIMEOUTS timeouts = lineTimeouts();
        if (!SetCommTimeouts(handle, &timeouts)) return failedBecause("the port refused its timeouts", GetLastError());
        // Whatever arrived before the job is not the printer's answer to it.
        PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR);
        return {};
    }

    const std::string name_;
    const QueriesFactory makeQueries_;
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
            return failedBecause(reason::kLineInUseOrForbidden, error);
    }
    // Anything else, the system's reason alone: what failed is plain to the caller.
    return systemReason(error);
}

std::unique_ptr<Device> makeSerialDevice(const std::string& name, const SerialSettings& settings,
                                         QueriesFactory queries) {
    return line::makeSerialDevice(std::make_unique<Win32Serial>(name, std::move(queries)), settings);
}

}  // namespace zt7310::line::win32

namespace zt7310::line {

std::string serialSettingsRefusal(const SerialSettings& settings) {
    DCB current{};
    current.DCBlength = sizeof current;
    DCB wanted{};
    return win32::makeDcb(current, settings, &wanted);
}

std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings) {
    return win32::makeSerialDevice(path, settings, win32::systemQueries);
}

}  // namespace zt7310::line
