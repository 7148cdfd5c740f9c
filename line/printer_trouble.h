// What a printer-class device means by the errors its writes fail with. A printer out of
// paper, switched off-line, unplugged or held by another program answers with the
// system's error codes (ENOSPC, EIO, ERROR_OUT_OF_PAPER, ...); read as the printer's own
// trouble, they are said in its words and waited out within the write timeout (see
// printer_device.cpp). Both systems' codes are read here, so that the tests on either
// system check both.
#pragma once

#include <cerrno>

#include "status_mapping.h"

namespace zt7310::line {

enum class PrinterTrouble {
    none,      // not the printer's trouble: the write fails with the system's words
    paperOut,  // out of paper
    offline,   // switched off-line, off, unplugged, or in error
    busy,      // held by another program
};

// An errno of write() or open() on a printer-class device: the parallel printer driver
// answers ENOSPC for paper out and EIO for off-line or in error, the USB one EIO once a
// transfer failed, either ENODEV or ENXIO once the printer is gone and EBUSY while another
// program holds it.
constexpr PrinterTrouble troubleOfErrno(int error) {
    switch (error) {
        case ENOSPC: return PrinterTrouble::paperOut;
        case EIO:
        case ENODEV:
        case ENXIO: return PrinterTrouble::offline;
        case EBUSY: return PrinterTrouble::busy;
    }
    return PrinterTrouble::none;
}

// A Windows error code (GetLastError()) of WriteFile or CreateFile on a printer port, by
// number as winerror.h has them (win32/printer_system.cpp checks them against it): the
// parallel port answers ERROR_OUT_OF_PAPER and ERROR_NOT_READY (off-line, powered off),
// a USB printer's port ERROR_GEN_FAILURE when the printer stops answering and
// ERROR_DEVICE_NOT_CONNECTED once unplugged; a port another program holds, ERROR_BUSY or
// ERROR_SHARING_VIOLATION.
constexpr PrinterTrouble troubleOfWindowsError(unsigned long error) {
    switch (error) {
        case 28: return PrinterTrouble::paperOut;  // ERROR_OUT_OF_PAPER
        case 21:                                   // ERROR_NOT_READY
        case 31:                                   // ERROR_GEN_FAILURE
        case 1167: return PrinterTrouble::offline; // ERROR_DEVICE_NOT_CONNECTED
        case 170:                                  // ERROR_BUSY
        case 32: return PrinterTrouble::busy;      // ERROR_SHARING_VIOLATION
    }
    return PrinterTrouble::none;
}

// A printer port's status lines (DeviceQueries::printerPort) while the printer takes no
// byte: Linux's USB printer driver, written without blocking, answers "try again" to a
// printer out of paper rather than ENOSPC, and only the status lines tell why.
constexpr PrinterTrouble troubleOfStatusLines(unsigned status) {
    if ((status & kPortPaperOut) != 0) return PrinterTrouble::paperOut;
    if ((status & kPortSelected) == 0) return PrinterTrouble::offline;
    return PrinterTrouble::none;
}

}  // namespace zt7310::line
