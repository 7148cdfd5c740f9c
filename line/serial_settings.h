// A serial line's settings as the application gave them, "9600,8N1,rtscts" (read by the
// Java side); each backend applies them in its system's terms.
#pragma once

#include <string>

#include "status_mapping.h"

namespace zt7310::line {

enum class Parity { none, even, odd };
// dtrdsr: the printer lowers DSR (its DTR) while it cannot take more; the computer keeps
// DTR raised.
enum class Flow { none, rtscts, xonxoff, dtrdsr };

struct SerialSettings {
    int speed = 9600;
    int dataBits = 8;  // 7 or 8
    Parity parity = Parity::none;
    int stopBits = 1;  // 1 or 2
    Flow flow = Flow::none;
    ReadyLine ready = ReadyLine::dsr;
};

// As they are written: "9600,8N1,rtscts,ready=dsr".
std::string describe(const SerialSettings& settings);

}  // namespace zt7310::line
