// Common ground for interpreter tests: a clean driver, the recording port, the fake
// clock, and bytes written as hex.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_state.h"
#include "fake_clock.h"
#include "hex.h"
#include "recording_port.h"

namespace zt7310::testing {

void setSlot(int slot, const std::string& bytes);
std::string slotBytes(int slot);  // up to the 00 byte
void setCurrency(const std::string& bytes);

// Runs one request.
int run(const std::string& command, const std::string& text = "");

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace zt7310::testing
