/*
 * Converts between raw bytes and their hex spelling for readable test data and failures. hex
 * parses pairs of digits into bytes, and toHex prints each byte as two uppercase digits separated
 * by single spaces.
 */
#include "hex.h"

#include <cstdio>
#include <stdexcept>

namespace zt7310::testing {

namespace {
unsigned digitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    throw std::invalid_argument(std::string("not a hex digit: ") + c);
}
}  // namespace

std::string hex(const std::string& text) {
    std::string bytes;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        // Spaces are skipped wherever they fall, even inside a pair, so "1 B45" reads the same as
        // "1B 45".
        if (c == ' ') continue;
        value = value * 16 + digitValue(c);
        // Every second digit completes one byte; "1b4" pushes 1B and then throws from the
        // odd-count check below.
        if (++digits == 2) {
            bytes.push_back(static_cast<char>(value));
            value = 0;
            digits = 0;
        }
    }
    if (digits != 0) throw std::invalid_argument("odd number of hex digits: " + text);
    return bytes;
}

std::string toHex(const std::string& bytes) {
    std::string text;
    char part[4];
    for (unsigned char byte : bytes) {
        // part holds three characters plus the terminator; only bytes after the first get a
        // leading space, so 1B 45 prints as "1B 45".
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

}  // namespace zt7310::testing
