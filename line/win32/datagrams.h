// UDP datagrams as Winsock sends them: a connected socket waited on with WSAPoll().
#pragma once

#include <memory>

#include "../snmp_status.h"

namespace zt7310::line::win32 {

std::unique_ptr<DatagramSystem> makeDatagrams();

}  // namespace zt7310::line::win32
