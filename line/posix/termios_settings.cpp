/*
 * Builds the termios a serial line is set to from SerialSettings, and compares a termios read back
 * from the device to say which settings came out different. makeTermios starts from the device's
 * current settings. It clears every flag that would translate, echo, edit or signal, then sets
 * speed, frame and flow control. settingsMismatch checks those same flags, so a flag added to one
 * function needs a check in the other. Speeds go through kSpeeds both ways: number to code when
 * setting, code to number when reading back.
 */
#include "termios_settings.h"

#include "../reasons.h"

namespace zt7310::line::posix {

namespace {

struct SpeedCode {
    int speed;
    speed_t code;
};

// Only speeds listed here can be set. The two highest are listed only where the system defines
// their codes, so on a system without B460800, asking for 460800 fails in makeTermios.
constexpr SpeedCode kSpeeds[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400},
#ifdef B460800
    {460800, B460800},
#endif
#ifdef B921600
    {921600, B921600},
#endif
};

// Leaves *code untouched when the speed has no entry.
bool speedCode(int speed, speed_t* code) {
    for (const SpeedCode& entry : kSpeeds) {
        if (entry.speed == speed) {
            *code = entry.code;
            return true;
        }
    }
    return false;
}

// A code with no entry, such as a speed the device was already at, is shown as "code N", so a
// mismatch can still be named.
std::string speedOf(speed_t code) {
    for (const SpeedCode& entry : kSpeeds) {
        if (entry.code == code) return std::to_string(entry.speed);
    }
    return "code " + std::to_string(static_cast<unsigned long>(code));
}

// PARODD counts only together with PARENB: a cflag with PARODD but no PARENB reads "none".
const char* parityName(tcflag_t cflag) {
    if (!(cflag & PARENB)) return "none";
    return cflag & PARODD ? "odd" : "even";
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

// Compares the two sides as text, so both must be spelled alike ("on"/"off", "7"). Each difference
// is appended after ", ", e.g. "speed (asked 9600, has 38400), stop bits (asked 2, has 1)".
void differs(std::string& list, const std::string& setting, const std::string& asked, const std::string& has) {
    if (asked == has) return;
    if (!list.empty()) list += ", ";
    list += setting + " (asked " + asked + ", has " + has + ")";
}

// Cleared together by makeTermios and checked together by settingsMismatch: any one of the three
// left set reads as "on".
constexpr tcflag_t kInputTranslations = INLCR | IGNCR | ICRNL;

}  // namespace

// Starting from current keeps the bits not touched here as the device had them. wanted is written
// only on success; an unknown speed returns the reason first.
std::string makeTermios(const termios& current, const SerialSettings& settings, termios* wanted) {
    speed_t speed;
    if (!speedCode(settings.speed, &speed)) {
        return reason::speedNotSettable(settings.speed);
    }
    termios t = current;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | kInputTranslations | IXON | IXOFF | IXANY |
                                        IMAXBEL | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is cleared before CS7 or CS8 is set, or the old size bits would mix with the new.
    // Parity, stop bits and flow control are cleared, so a setting not asked for ends up off.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
    // Clearing mark/space parity, where the system has it, leaves PARENB and PARODD meaning only
    // even or odd.
    t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
    // Any dataBits other than 7 gives 8 data bits.
    t.c_cflag |= CREAD | CLOCAL | (settings.dataBits == 7 ? CS7 : CS8);
    if (settings.parity != Parity::none) t.c_cflag |= PARENB;
    if (settings.parity == Parity::odd) t.c_cflag |= PARODD;
    if (settings.stopBits == 2) t.c_cflag |= CSTOPB;
    if (settings.flow == Flow::rtscts) t.c_cflag |= CRTSCTS;
    if (settings.flow == Flow::xonxoff) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    }
    // Reads answer at once with what there is; the line is waited on with poll().
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // Both directions get the same code, which lets settingsMismatch read back only the output
    // speed.
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    *wanted = t;
    return {};
}

std::string settingsMismatch(const SerialSettings& settings, const termios& got) {
    std::string list;
    const std::string speed = std::to_string(settings.speed);
    // Input and output share one speed here, as they were set.
    differs(list, "speed", speed, speedOf(cfgetospeed(&got)));
    // Any size other than CS8, CS7 or CS6 reads as "5".
    const tcflag_t size = got.c_cflag & CSIZE;
    differs(list, "data bits", std::to_string(settings.dataBits),
            size == CS8 ? "8" : size == CS7 ? "7" : size == CS6 ? "6" : "5");
    differs(list, "parity",
            settings.parity == Parity::none ? "none" : settings.parity == Parity::even ? "even" : "odd",
            parityName(got.c_cflag));
    differs(list, "stop bits", std::to_string(settings.stopBits), got.c_cflag & CSTOPB ? "2" : "1");
    differs(list, "RTS/CTS flow control", onOff(settings.flow == Flow::rtscts), onOff(got.c_cflag & CRTSCTS));
    const tcflag_t xonxoff = got.c_iflag & (IXON | IXOFF);
    // Only both flags set reads "on". One of them alone reads "partly on", which never equals the
    // asked value, so it is always reported.
    differs(list, "XON/XOFF flow control", onOff(settings.flow == Flow::xonxoff),
            xonxoff == (IXON | IXOFF) ? "on" : xonxoff != 0 ? "partly on" : "off");
    // From here on, the asked side is fixed: makeTermios sets these flags the same way whatever
    // the settings.
    differs(list, "output processing", "off", onOff(got.c_oflag & OPOST));
    differs(list, "input translation of CR and LF", "off", onOff(got.c_iflag & kInputTranslations));
    differs(list, "line editing", "off", onOff(got.c_lflag & ICANON));
    differs(list, "echo", "off", onOff(got.c_lflag & ECHO));
    differs(list, "signal characters", "off", onOff(got.c_lflag & ISIG));
    differs(list, "ignoring the modem's carrier", "on", onOff(got.c_cflag & CLOCAL));
    differs(list, "receiver", "on", onOff(got.c_cflag & CREAD));
    // Empty when every checked setting matched.
    return list;
}

}  // namespace zt7310::line::posix
