// Host names to addresses through getaddrinfo on a thread of its own (see Lookup).
#pragma once

#include <memory>
#include <string>

#include "../tcp_device.h"

namespace zt7310::line::posix {

// An address written as one is answered at once, with no thread.
std::unique_ptr<Lookup> lookUp(const std::string& host, int port);

std::string describe(const Address& address);

}  // namespace zt7310::line::posix
