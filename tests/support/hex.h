// Bytes written as hex in tests: "1B 45" for the two bytes 1B 45, and back.
#pragma once

#include <string>
#include <vector>

namespace zt7310::testing {

// "1B 45" -> the two bytes 1B 45; spaces between pairs are optional.
std::string hex(const std::string& text);
// The bytes as "1B 45" again, for readable failures.
std::string toHex(const std::string& bytes);
std::vector<std::string> toHex(const std::vector<std::string>& writes);

}  // namespace zt7310::testing
