// A port for measuring the interpreter alone: it counts the writes and their bytes and
// answers every status question at once.
#pragma once

namespace zt7310::bench {

struct PortCounts {
    long writes;
    long bytes;
};

PortCounts& portCounts();

}  // namespace zt7310::bench
