// The device-answer seam as Windows answers it, on the open handle: the serial API for a
// COM port (its modem lines, its output queue), the parallel port driver's status for an
// LPT port.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "../status_mapping.h"

namespace zt7310::line::win32 {

// Makes the queries for a newly opened handle; tests give their own.
using QueriesFactory = std::function<std::unique_ptr<DeviceQueries>(HANDLE handle)>;

std::unique_ptr<DeviceQueries> systemQueries(HANDLE handle);

// GetCommModemStatus's bits (MS_DSR_ON, ...) as the modem lines that modemLineStatus reads.
unsigned modemLineBits(DWORD modemStatus);

// The parallel port driver's status bits (PARALLEL_PAPER_EMPTY, PARALLEL_OFF_LINE, ...) as
// the printer port's status lines that printerPortStatus reads.
unsigned parallelStatusLines(unsigned char parallelStatus);

}  // namespace zt7310::line::win32
