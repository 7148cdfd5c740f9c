// UDP datagrams as POSIX sends them: a connected, non-blocking socket waited on with poll().
#pragma once

#include <memory>

#include "../snmp_status.h"

namespace zt7310::line::posix {

std::unique_ptr<DatagramSystem> makeDatagrams();

}  // namespace zt7310::line::posix
