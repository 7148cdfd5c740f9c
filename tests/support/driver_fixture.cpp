#include "driver_fixture.h"

#include <cstdio>
#include <cctype>
#include <cstring>

#include "zt7310/interpreter.h"

namespace zt7310::testing {

std::string hex(const std::string& text) {
    std::string bytes;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        if (c == ' ') continue;
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
        if (++digits == 2) {
            bytes.push_back(static_cast<char>(value));
            value = 0;
            digits = 0;
        }
    }
    return bytes;
}

std::string toHex(const std::string& bytes) {
    std::string text;
    char part[4];
    for (unsigned char byte : bytes) {
        std::snprintf(part, sizeof part, text.empty() ? "%02X" : " %02X", byte);
        text += part;
    }
    return text;
}

std::vector<std::string> toHex(const std::vector<std::string>& writes) {
    std::vector<std::string> texts;
    for (const std::string& write : writes) texts.push_back(toHex(write));
    return texts;
}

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
