// A printer-class device (a USB or parallel printer port), the same on every system:
// written as it is, a printer in trouble (out of paper, off-line) waited for within the
// write timeout, its status from the printer port's status lines, and at the end of a
// job a bounded wait until the device has taken the last write. The system's calls are
// behind PrinterSystem (posix/printer_system.cpp, win32/printer_system.cpp).
#pragma once

#include <memory>
#include <string>

#include "device.h"
#include "printer_trouble.h"
#include "status_mapping.h"
#include "system_line.h"

namespace zt7310::line {

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;

    virtual SystemLine& line() = 0;

    // Opens the device for this process alone, without waiting; a file that exists is
    // appended to, nothing is created, and a serial line is refused. Empty, or why not (and
    // nothing stays open).
    virtual std::string open() = 0;

    // What a failed write's system code (WriteOutcome::systemError) says of the printer.
    virtual PrinterTrouble troubleOf(long systemError) const = 0;

    // The device-answer seam on the open device.
    virtual std::unique_ptr<DeviceQueries> queries() = 0;

    // Waits until the device has taken the last write. why gets the system's reason when
    // the wait failed, or the device's complaint when it is ready but reports an error.
    virtual Waiter::Wake awaitLastWrite(const Deadline& deadline, std::string* why) = 0;
};

std::unique_ptr<Device> makePrinterDevice(std::unique_ptr<PrinterSystem> system);

}  // namespace zt7310::line
