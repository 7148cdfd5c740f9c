// The device-answer seam as the system answers it: ioctl() on the open descriptor.
#pragma once

#include <functional>
#include <memory>

#include "../status_mapping.h"

namespace zt7310::line::posix {

// Makes the queries for a newly opened descriptor; tests give their own.
using QueriesFactory = std::function<std::unique_ptr<DeviceQueries>(int fd)>;

std::unique_ptr<DeviceQueries> systemQueries(int fd);

}  // namespace zt7310::line::posix
