// Host names to addresses through getaddrinfo on a thread of its own (see Lookup). The
// thread keeps Winsock and this library loaded until it is done, and frees what it shared
// with the line itself.
#pragma once

#include <memory>
#include <string>

#include "../tcp_device.h"

namespace zt7310::line::win32 {

std::unique_ptr<Lookup> lookUp(const std::string& host, int port);

std::string describe(const Address& address);

}  // namespace zt7310::line::win32
