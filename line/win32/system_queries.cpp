#include "system_queries.h"

#include <winioctl.h>
// After winioctl.h, which it builds on.
#include <ntddpar.h>

#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

// A driver without such lines refuses the request itself; any other error is a device
// that should answer and did not.
DeviceAnswer refused(DWORD error) {
    DeviceAnswer answer;
    answer.kind = error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
                          error == ERROR_INVALID_PARAMETER
                      ? DeviceAnswer::Kind::cannotTell
                      : DeviceAnswer::Kind::failed;
    answer.why = systemReason(error);
    return answer;
}

class SystemQueries : public DeviceQueries {
public:
    explicit SystemQueries(HANDLE handle) : handle_(handle) {}

    DeviceAnswer modemLines() override {
        DWORD lines = 0;
        if (!GetCommModemStatus(handle_, &lines)) return refused(GetLastError());
        DeviceAnswer answer;
        answer.value = modemLineBits(lines);
        return answer;
    }

    DeviceAnswer printerPort() override {
        PAR_QUERY_INFORMATION information{};
        DWORD returned = 0;
        if (!DeviceIoControl(handle_, IOCTL_PAR_QUERY_INFORMATION, nullptr, 0, &information, sizeof information,
                             &returned, nullptr)) {
            return refused(GetLastError());
        }
        DeviceAnswer answer;
        answer.value = parallelStatusLines(information.Status);
        return answer;
    }

    DeviceAnswer outputQueue() override {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(handle_, &errors, &status)) return refused(GetLastError());
        DeviceAnswer answer;
        answer.value = status.cbOutQue;
        return answer;
    }

private:
    HANDLE handle_;
};

}  // namespace

std::unique_ptr<DeviceQueries> systemQueries(HANDLE handle) {
    return std::make_unique<SystemQueries>(handle);
}

unsigned modemLineBits(DWORD modemStatus) {
    unsigned lines = 0;
    if (modemStatus & MS_DSR_ON) lines |= kModemDsr;
    if (modemStatus & MS_CTS_ON) lines |= kModemCts;
    if (modemStatus & MS_RLSD_ON) lines |= kModemDcd;
    return lines;
}

unsigned parallelStatusLines(unsigned char parallelStatus) {
    const bool absent = (parallelStatus & (PARALLEL_POWER_OFF | PARALLEL_NOT_CONNECTED)) != 0;
    const bool offline = (parallelStatus & PARALLEL_OFF_LINE) != 0;
    unsigned lines = 0;
    if ((parallelStatus & PARALLEL_SELECTED) && !offline && !absent) lines |= kPortSelected;
    // The driver reports no fault line of its own: a printer switched off or not there is
    // the error, as the status lines would show it.
    if (!absent) lines |= kPortNoError;
    if (parallelStatus & PARALLEL_PAPER_EMPTY) lines |= kPortPaperOut;
    return lines;
}

}  // namespace zt7310::line::win32
