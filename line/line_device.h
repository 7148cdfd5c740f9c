// What every device over a system's line does whatever its kind: writes go to the line,
// interruptions to its waiter, and what the printer sent back is the line's.
#pragma once

#include <vector>

#include "device.h"
#include "system_line.h"

namespace zt7310::line {

class LineDevice : public Device {
public:
    // line belongs to the device made on it and outlives this part of it.
    explicit LineDevice(SystemLine& line) : line_(line) {}

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        return line_.write(bytes, length, timeoutMillis);
    }

    void interrupt() override { line_.waiter().interrupt(); }
    void clearInterrupt() override { line_.waiter().clear(); }
    bool interrupted() const override { return line_.waiter().interrupted(); }
    std::vector<unsigned char> received() const override { return line_.received.kept(); }
    SystemLine* systemLine() override { return &line_; }

protected:
    SystemLine& line_;
};

}  // namespace zt7310::line
