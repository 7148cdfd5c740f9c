// The Windows devices with their seams open, for the tests.
#pragma once

#include <memory>
#include <string>

#include "../device.h"
#include "../serial_settings.h"
#include "spooler.h"
#include "system_queries.h"

namespace zt7310::line::win32 {

std::unique_ptr<Device> makeSerialDevice(const std::string& name, const SerialSettings& settings,
                                         QueriesFactory queries);

std::unique_ptr<Device> makePrinterDevice(const std::string& name, QueriesFactory queries);

std::unique_ptr<Device> makeQueueDevice(std::unique_ptr<Spooler> spooler);

// How many bytes a serial line at this speed sends in about a tenth of a second: the
// piece a write hands the port at a time.
std::size_t serialPieceBytes(int speed);

// Why a port could not be opened, in the user's terms where the system's are obscure (a
// port another program holds is "Access is denied").
std::string openFailure(DWORD error);

}  // namespace zt7310::line::win32
