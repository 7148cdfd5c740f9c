// A serial line's settings in the Win32 serial API's terms: the device control block (DCB)
// that carries them, the read-back that checks it, and the timeouts the line is driven with.
#pragma once

#include <windows.h>

#include <string>

#include "../serial_settings.h"

namespace zt7310::line::win32 {

// The port's current block with the settings applied: binary (every byte as it is, no
// byte dropped or replaced), no abort on a line error, DTR raised or used with DSR for
// DTR/DSR flow control, RTS raised or used for RTS/CTS flow control, XON/XOFF in both
// directions when asked. Empty, or why the settings
// cannot be made (a speed the API cannot carry).
std::string makeDcb(const DCB& current, const SerialSettings& settings, DCB* wanted);

// What the port holds that differs from the settings, as "speed (asked 9600, has 4800)";
// empty when it holds them all.
std::string dcbMismatch(const SerialSettings& settings, const DCB& got);

// Reads answer at once with what there is and writes wait as long as they must: every
// wait of the line is bounded and cancelled by the line itself.
COMMTIMEOUTS lineTimeouts();

// A device name as the system opens it: "COM3" (or "COM3:") as "\\.\COM3", which COM10
// and above need. A path (anything with a slash or a backslash in it) is taken as it is.
std::string devicePath(const std::string& name);

}  // namespace zt7310::line::win32
