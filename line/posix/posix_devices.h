// The POSIX devices with their seams open, for the tests.
#pragma once

#include <memory>
#include <string>

#include "../device.h"
#include "../serial_settings.h"
#include "system_queries.h"

namespace zt7310::line::posix {

std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings,
                                         QueriesFactory queries);

std::unique_ptr<Device> makePrinterDevice(const std::string& path, QueriesFactory queries);

}  // namespace zt7310::line::posix
