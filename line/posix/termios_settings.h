// A serial line's settings in termios terms: raw (every byte goes as it is, an LF stays
// an LF), no waiting for carrier, and the line's speed, frame and flow control. Plain
// functions, so that what the device reads back can be checked without a device.
#pragma once

#include <termios.h>

#include <string>

#include "../serial_settings.h"

namespace zt7310::line::posix {

// Fills wanted from the device's current settings. Returns empty, or why the settings
// cannot be made (a speed this system has no code for).
std::string makeTermios(const termios& current, const SerialSettings& settings, termios* wanted);

// What the device holds, read back after setting, that differs from what was asked;
// empty when it took everything. Names each setting: "speed (asked 9600, has 38400)".
std::string settingsMismatch(const SerialSettings& settings, const termios& got);

}  // namespace zt7310::line::posix
