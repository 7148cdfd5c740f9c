/*
 * Writes bytes into the global driver state's sequence slots and currency field and runs one
 * request through the interpreter. DriverTest resets that state, the recording port and the
 * recorded sleeps before each test.
 */
#include "driver_fixture.h"

#include <cstring>

#include "interpreter.h"

namespace zt7310::testing {

// Zero-filling first lets slotBytes stop where a shorter sequence ends.
void setSlot(int slot, const std::string& bytes) {
    std::memset(g_driver.sequences[slot], 0, kSequenceSize);
    std::memcpy(g_driver.sequences[slot], bytes.data(), bytes.size());
}

std::string slotBytes(int slot) {
    const char* sequence = reinterpret_cast<const char*>(g_driver.sequences[slot]);
    return std::string(sequence, strnlen(sequence, kMaxSequenceLength));
}

void setCurrency(const std::string& bytes) {
    std::memset(g_driver.currency, 0, sizeof g_driver.currency);
    std::memcpy(g_driver.currency, bytes.data(), bytes.size());
}

int run(const std::string& command, const std::string& text) {
    return interpretCommands(reinterpret_cast<const unsigned char*>(command.c_str()),
                             reinterpret_cast<const unsigned char*>(text.c_str()));
}

void DriverTest::SetUp() {
    g_driver = DriverState{};
    resetPort();
    sleeps().clear();
}

}  // namespace zt7310::testing
