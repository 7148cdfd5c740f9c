#include "comm_settings.h"

#include "../reasons.h"

namespace zt7310::line::win32 {

namespace {

constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;
// The receive buffer asked for with SetupComm; XOFF goes out when it is this close to full
// and XON when it has emptied to this much.
constexpr WORD kFlowLimit = 1024;

const char* onOff(bool on) {
    return on ? "on" : "off";
}

const char* parityName(BYTE parity) {
    switch (parity) {
        case NOPARITY: return "none";
        case EVENPARITY: return "even";
        case ODDPARITY: return "odd";
        case MARKPARITY: return "mark";
        case SPACEPARITY: return "space";
    }
    return "unknown";
}

const char* stopBitsName(BYTE stopBits) {
    switch (stopBits) {
        case ONESTOPBIT: return "1";
        case ONE5STOPBITS: return "1.5";
        case TWOSTOPBITS: return "2";
    }
    return "unknown";
}

void differs(std::string& list, const std::string& setting, const std::string& asked, const std::string& has) {
    if (asked == has) return;
    if (!list.empty()) list += ", ";
    list += setting + " (asked " + asked + ", has " + has + ")";
}

}  // namespace

std::string makeDcb(const DCB& current, const SerialSettings& settings, DCB* wanted) {
    if (settings.speed <= 0) return reason::speedNotSettable(settings.speed);
    DCB dcb = current;
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(settings.speed);
    dcb.fBinary = TRUE;
    dcb.fParity = settings.parity != Parity::none;
    dcb.fOutxCtsFlow = settings.flow == Flow::rtscts;
    // DTR/DSR: output waits while DSR is low, and DTR tells the printer whether the port
    // can take its bytes.
    dcb.fOutxDsrFlow = settings.flow == Flow::dtrdsr;
    dcb.fDtrControl = settings.flow == Flow::dtrdsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = settings.flow == Flow::xonxoff;
    dcb.fInX = settings.flow == Flow::xonxoff;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = settings.flow == Flow::rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    dcb.XonLim = kFlowLimit;
    dcb.XoffLim = kFlowLimit;
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    dcb.Parity = settings.parity == Parity::none ? NOPARITY : settings.parity == Parity::even ? EVENPARITY : ODDPARITY;
    dcb.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.XonChar = kXon;
    dcb.XoffChar = kXoff;
    *wanted = dcb;
    return {};
}

std::string dcbMismatch(const SerialSettings& settings, const DCB& got) {
    std::string list;
    differs(list, "speed", std::to_string(settings.speed), std::to_string(got.BaudRate));
    differs(list, "data bits", std::to_string(settings.dataBits), std::to_string(got.ByteSize));
    differs(list, "parity",
            settings.parity == Parity::none ? "none" : settings.parity == Parity::even ? "even" : "odd",
            parityName(got.Parity));
    differs(list, "stop bits", std::to_string(settings.stopBits), stopBitsName(got.StopBits));
    // Of RTS/CTS, the printer's side is what keeps the job's bytes: CTS holding our
    // output. How RTS is driven is set but not compared: some ports (Wine's, for one) hand
    // it to the terminal's flow control and report it as merely raised.
    differs(list, "RTS/CTS flow control", onOff(settings.flow == Flow::rtscts), onOff(got.fOutxCtsFlow));
    differs(list, "XON/XOFF flow control", onOff(settings.flow == Flow::xonxoff),
            got.fOutX && got.fInX ? "on" : got.fOutX || got.fInX ? "partly on" : "off");
    differs(list, "DSR flow control", onOff(settings.flow == Flow::dtrdsr), onOff(got.fOutxDsrFlow));
    // A port that drops NUL bytes or replaces bytes in error changes the job.
    differs(list, "dropping NUL bytes", "off", onOff(got.fNull));
    differs(list, "replacing bytes received in error", "off", onOff(got.fErrorChar));
    return list;
}

COMMTIMEOUTS lineTimeouts() {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    return timeouts;
}

std::string devicePath(const std::string& name) {
    if (name.find_first_of("\\/") != std::string::npos) return name;
    std::string device = name;
    if (device.size() > 1 && device.back() == ':') device.pop_back();
    return "\\\\.\\" + device;
}

}  // namespace zt7310::line::win32
