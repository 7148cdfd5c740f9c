/*
 * Writes SerialSettings back in the same text form the application gives them: speed, data bits,
 * parity letter, stop bits, flow and ready line.
 */
#include "serial_settings.h"

namespace zt7310::line {

std::string describe(const SerialSettings& settings) {
    std::string text = std::to_string(settings.speed) + "," + std::to_string(settings.dataBits);
    // Odd is whatever is neither none nor even, so 9600, 7 data bits, even parity and 2 stop bits
    // begin "9600,7E2".
    text += settings.parity == Parity::none ? "N" : settings.parity == Parity::even ? "E" : "O";
    text += std::to_string(settings.stopBits);
    text += settings.flow == Flow::none     ? ",none"
            : settings.flow == Flow::rtscts ? ",rtscts"
            : settings.flow == Flow::xonxoff ? ",xonxoff"
                                             : ",dtrdsr";
    text += settings.ready == ReadyLine::dsr ? ",ready=dsr" : settings.ready == ReadyLine::cts ? ",ready=cts"
                                                                                              : ",ready=none";
    return text;
}

}  // namespace zt7310::line
