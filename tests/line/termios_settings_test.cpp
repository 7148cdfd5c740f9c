// The terminal settings made for a serial line, and what is found wrong when a device
// reads back other settings than it was given (which no pseudo-terminal ever does).
#include <gtest/gtest.h>

#include <termios.h>

#include <string>

#include "posix/termios_settings.h"

namespace zt7310::line::posix {
namespace {

// A terminal as a fresh one is left: cooked, LF turned into CR LF on output.
termios cooked() {
    termios t{};
    t.c_iflag = ICRNL | IXON | IMAXBEL | BRKINT;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_cc[VMIN] = 1;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

SerialSettings settings(int speed, int dataBits, Parity parity, int stopBits, Flow flow) {
    SerialSettings s;
    s.speed = speed;
    s.dataBits = dataBits;
    s.parity = parity;
    s.stopBits = stopBits;
    s.flow = flow;
    return s;
}

struct SettingsCase {
    const char* written;
    SerialSettings settings;
    speed_t speed;
    tcflag_t size;
    bool parityOn;
    bool odd;
    bool twoStopBits;
    bool rtscts;
    bool xonxoff;
};

const SettingsCase kCases[] = {
    {"9600,8N1", settings(9600, 8, Parity::none, 1, Flow::none), B9600, CS8, false, false, false, false, false},
    {"19200,7E2,rtscts", settings(19200, 7, Parity::even, 2, Flow::rtscts), B19200, CS7, true, false, true, true, false},
    {"115200,8O1,xonxoff", settings(115200, 8, Parity::odd, 1, Flow::xonxoff), B115200, CS8, true, true, false, false,
     true},
    {"300,7N2", settings(300, 7, Parity::none, 2, Flow::none), B300, CS7, false, false, true, false, false},
    // termios has no DSR flow control: the line library holds the output (serial_device.cpp).
    {"9600,8N1,dtrdsr", settings(9600, 8, Parity::none, 1, Flow::dtrdsr), B9600, CS8, false, false, false, false, false},
};

TEST(TermiosSettings, RawAndAsAsked) {
    for (const SettingsCase& c : kCases) {
        SCOPED_TRACE(c.written);
        termios t;
        ASSERT_EQ("", makeTermios(cooked(), c.settings, &t));
        EXPECT_EQ(c.speed, cfgetospeed(&t));
        EXPECT_EQ(c.speed, cfgetispeed(&t));
        EXPECT_EQ(c.size, t.c_cflag & CSIZE);
        EXPECT_EQ(c.parityOn, (t.c_cflag & PARENB) != 0);
        EXPECT_EQ(c.odd, (t.c_cflag & PARODD) != 0);
        EXPECT_EQ(c.twoStopBits, (t.c_cflag & CSTOPB) != 0);
        EXPECT_EQ(c.rtscts, (t.c_cflag & CRTSCTS) != 0);
        EXPECT_EQ(c.xonxoff, (t.c_iflag & IXON) != 0);
        EXPECT_EQ(c.xonxoff, (t.c_iflag & IXOFF) != 0);
        // Raw: no output processing (an LF stays an LF), no line editing, echo or signals,
        // no translation of what comes in; carrier is not waited for.
        EXPECT_EQ(0u, t.c_oflag & OPOST);
        EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
        EXPECT_EQ(0u, t.c_iflag & (ICRNL | INLCR | IGNCR | IXANY | ISTRIP));
        EXPECT_EQ(CLOCAL | CREAD, t.c_cflag & (CLOCAL | CREAD));
        EXPECT_EQ(0, t.c_cc[VMIN]);
        EXPECT_EQ(0, t.c_cc[VTIME]);
        // The device holds these as they are: nothing to report.
        EXPECT_EQ("", settingsMismatch(c.settings, t));
    }
}

TEST(TermiosSettings, ASpeedWithoutACodeIsRefusedBeforeTheDeviceIsTouched) {
    termios t = cooked();
    EXPECT_EQ("speed 12345 is not one this system can set",
              makeTermios(cooked(), settings(12345, 8, Parity::none, 1, Flow::none), &t));
}

struct Refusal {
    const char* device;
    void (*change)(termios&);
    const char* reported;
};

// What a device might hold after being set: each difference is named.
const Refusal kRefusals[] = {
    {"kept its speed", [](termios& t) { cfsetospeed(&t, B38400); }, "speed (asked 9600, has 38400)"},
    // As a pseudo-terminal does: eight data bits, no parity, whatever it is given.
    {"has 8N only", [](termios& t) { t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD)) | CS8; },
     "data bits (asked 7, has 8), parity (asked even, has none)"},
    {"has no 7-bit frames", [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS8; }, "data bits (asked 7, has 8)"},
    {"has no parity", [](termios& t) { t.c_cflag &= ~(PARENB | PARODD); }, "parity (asked even, has none)"},
    {"has one stop bit only", [](termios& t) { t.c_cflag &= ~CSTOPB; }, "stop bits (asked 2, has 1)"},
    {"has no hardware flow control", [](termios& t) { t.c_cflag &= ~CRTSCTS; },
     "RTS/CTS flow control (asked on, has off)"},
    {"kept output processing", [](termios& t) { t.c_oflag |= OPOST; }, "output processing (asked off, has on)"},
    {"kept line editing", [](termios& t) { t.c_lflag |= ICANON; }, "line editing (asked off, has on)"},
    {"waits for carrier", [](termios& t) { t.c_cflag &= ~CLOCAL; }, "ignoring the modem's carrier (asked on, has off)"},
    {"kept XON/XOFF", [](termios& t) { t.c_iflag |= IXON; }, "XON/XOFF flow control (asked off, has partly on)"},
};

TEST(TermiosSettings, WhatTheDeviceDidNotTakeIsNamed) {
    const SerialSettings asked = settings(9600, 7, Parity::even, 2, Flow::rtscts);
    termios wanted;
    ASSERT_EQ("", makeTermios(cooked(), asked, &wanted));
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.device);
        termios got = wanted;
        refusal.change(got);
        EXPECT_EQ(refusal.reported, settingsMismatch(asked, got));
    }
}

TEST(TermiosSettings, SeveralDifferencesAreAllNamed) {
    const SerialSettings asked = settings(9600, 8, Parity::none, 1, Flow::xonxoff);
    termios wanted;
    ASSERT_EQ("", makeTermios(cooked(), asked, &wanted));
    termios got = wanted;
    got.c_iflag &= ~(IXON | IXOFF);
    cfsetospeed(&got, B1200);
    EXPECT_EQ("speed (asked 9600, has 1200), XON/XOFF flow control (asked on, has off)", settingsMismatch(asked, got));
}

}  // namespace
}  // namespace zt7310::line::posix
