// A printer port (LPT1), or any file or device that exists but a COM port, as Windows
// opens it: written as it is, its status from the parallel port driver.
#include "../backend.h"
#include "../printer_device.h"
#include "../reasons.h"
#include "comm_settings.h"
#include "overlapped_line.h"
#include "system_text.h"
#include "win32_devices.h"

namespace zt7310::line::win32 {

namespace {

// The shared reading of a printer's errors has the codes by number.
static_assert(troubleOfWindowsError(ERROR_OUT_OF_PAPER) == PrinterTrouble::paperOut);
static_assert(troubleOfWindowsError(ERROR_NOT_READY) == PrinterTrouble::offline);
static_assert(troubleOfWindowsError(ERROR_GEN_FAILURE) == PrinterTrouble::offline);
static_assert(troubleOfWindowsError(ERROR_DEVICE_NOT_CONNECTED) == PrinterTrouble::offline);
static_assert(troubleOfWindowsError(ERROR_BUSY) == PrinterTrouble::busy);
static_assert(troubleOfWindowsError(ERROR_SHARING_VIOLATION) == PrinterTrouble::busy);

class Win32Printer : public PrinterSystem {
public:
    Win32Printer(std::string name, QueriesFactory queries) : name_(std::move(name)), makeQueries_(std::move(queries)) {}

    SystemLine& line() override { return line_; }

    std::string open() override {
        const HANDLE handle = CreateFileW(wide(devicePath(name_)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OVERLAPPED, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            const PrinterTrouble trouble = troubleOfWindowsError(error);
            return trouble == PrinterTrouble::none ? openFailure(error) : reason::printerTrouble(trouble, systemReason(error));
        }
        OverlappedLine::Use use;
        use.appends = true;
        line_.adopt(handle, use);
        // A COM port written with whatever settings it was left in sends at a speed no one
        // chose: it is a serial line, to be opened as one. Only a serial port's driver
        // keeps an event mask (and answers for it on a handle opened for writing alone).
        DWORD events = 0;
        if (GetCommMask(handle, &events)) {
            line_.close();
            return reason::kSerialNotPrinter;
        }
        return {};
    }

    PrinterTrouble troubleOf(long systemError) const override {
        return troubleOfWindowsError(static_cast<unsigned long>(systemError));
    }

    std::unique_ptr<DeviceQueries> queries() override { return makeQueries_(line_.handle()); }

    // A write completes once the port has taken it: after the last one nothing is left
    // on the computer's side.
    Waiter::Wake awaitLastWrite(const Deadline&, std::string*) override { return Waiter::Wake::ready; }

private:
    const std::string name_;
    const QueriesFactory makeQueries_;
    OverlappedLine line_;
};

}  // namespace

std::unique_ptr<Device> makePrinterDevice(const std::string& name, QueriesFactory queries) {
    return line::makePrinterDevice(std::make_unique<Win32Printer>(name, std::move(queries)));
}

}  // namespace zt7310::line::win32

namespace zt7310::line {

std::unique_ptr<Device> makePrinterDevice(const std::string& path) {
    return win32::makePrinterDevice(path, win32::systemQueries);
}

}  // namespace zt7310::line
