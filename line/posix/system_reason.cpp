#include "system_reason.h"

#include <string.h>

namespace zt7310::line::posix {

namespace {

// strerror_r comes in two forms; glibc's GNU one returns the text.
[[maybe_unused]] std::string reasonFrom(int result, const char* buffer, int error) {
    return result == 0 ? std::string(buffer) : "error " + std::to_string(error);
}

[[maybe_unused]] std::string reasonFrom(const char* text, const char*, int) {
    return text;
}

}  // namespace

std::string systemReason(int error) {
    char buffer[256] = {};
    return reasonFrom(strerror_r(error, buffer, sizeof buffer), buffer, error);
}

}  // namespace zt7310::line::posix
