// The system's reason for a failed call, in its own words.
#pragma once

#include <string>

namespace zt7310::line::posix {

// "No such file or directory" for ENOENT, ...
std::string systemReason(int error);

// What failed and why: "cannot lock the line: Resource temporarily unavailable".
inline std::string failedBecause(const std::string& what, int error) {
    return what + ": " + systemReason(error);
}

}  // namespace zt7310::line::posix
