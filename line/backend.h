// What each platform's backend provides: one device per kind of line. The POSIX backend
// is in posix/; a backend for another system implements these four and the Device
// interface (device.h) in its own folder.
#pragma once

#include <memory>
#include <string>

#include "device.h"
#include "serial_settings.h"

namespace zt7310::line {

// Empty when this system can set a serial line so, or why not (a speed it has no code
// for), asked before any line is opened.
std::string serialSettingsRefusal(const SerialSettings& settings);

// path names a serial port ("/dev/ttyS0", "/dev/ttyUSB0").
std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings);

// path names a printer-class device ("/dev/usb/lp0", "/dev/lp0"); any file that exists
// is taken, appended to.
std::unique_ptr<Device> makePrinterDevice(const std::string& path);

// A printer's raw TCP port.
std::unique_ptr<Device> makeTcpDevice(const std::string& host, int port);

// A queue of the system's spooler; server empty for the system's own, else "host:port".
std::unique_ptr<Device> makeQueueDevice(const std::string& name, const std::string& server);

}  // namespace zt7310::line
