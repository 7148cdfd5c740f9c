// A serial line, the same on every system: opened for this process alone in the settings
// asked, output held while DSR is low under DTR/DSR flow control where the system does not
// hold it, its status from the modem line the printer raises when ready, and at the end of
// a job the bounded wait while the driver's output queue empties. The system's calls are
// behind SerialSystem (posix/serial_system.cpp, win32/serial_system.cpp).
#pragma once

#include <memory>
#include <string>

#include "device.h"
#include "serial_settings.h"
#include "status_mapping.h"
#include "system_line.h"

namespace zt7310::line {

class SerialSystem {
public:
    virtual ~SerialSystem() = default;

    virtual SystemLine& line() = 0;

    // Opens the line for this process alone and sets it as asked, checked by reading the
    // settings back; what arrived before the job is let go of. Empty, or why not (and
    // nothing stays open).
    virtual std::string open(const SerialSettings& settings) = 0;

    // The device-answer seam on the open line.
    virtual std::unique_ptr<DeviceQueries> queries() = 0;

    // Whether the system's driver holds output while DSR is low (DTR/DSR flow control);
    // where it does not, the device does.
    virtual bool holdsOutputForDsr() const = 0;

    // Drops what the driver's output queue holds.
    virtual void dropOutput() = 0;

    // Lets the line go, for other programs too.
    virtual void close() = 0;
};

std::unique_ptr<Device> makeSerialDevice(std::unique_ptr<SerialSystem> system, const SerialSettings& settings);

}  // namespace zt7310::line
