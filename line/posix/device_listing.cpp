// Linux's printer devices are listed from sysfs by the Java side, which can be pointed at
// a made-up tree; nothing is asked here.
#include "../listing.h"

namespace zt7310::line {

std::vector<ListedLine> listDevices() { return {}; }

}  // namespace zt7310::line
