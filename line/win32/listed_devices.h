// What the Windows listing makes of the system's answers: a USB device's ids from the
// instance ids of a port and the devices above it, and a printer's queue from
// PRINTER_INFO_2. Kept apart from the calls that ask the system, so that the tests can
// give answers of devices that no test machine has.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../listing.h"

namespace zt7310::line::win32 {

struct UsbIdentity {
    std::string vendor;   // four lower-case hex digits, empty when not on USB
    std::string product;  // four lower-case hex digits
    std::string serial;   // empty when the device gives none
};

// From the instance ids of a device and those above it, nearest first, such as
// "FTDIBUS\VID_0403+PID_6001+A9XK2QZ7A\0000", "USB\VID_0403&PID_6001\A9XK2QZ7": the ids of
// the first USB device, and its serial number, the last part of the USB device's own id
// unless the system made that up (it then holds '&'). An interface of a composite device
// ("USB\VID_...&PID_...&MI_00\...") is passed for the device above it.
UsbIdentity usbIdentity(const std::vector<std::string>& instanceIds);

// A printer of the spooler as a listed queue: stopped when paused, processing while it
// prints, else idle; its state's words as the message; its port as where it prints.
ListedLine listedPrinter(const std::string& name, DWORD status, DWORD attributes, const std::string& port,
                         const std::string& driver);

}  // namespace zt7310::line::win32
