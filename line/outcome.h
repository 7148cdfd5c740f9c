// What the calls on a line end with. Reasons are plain words for the application's
// messages, the system's own reason included where it gave one.
#pragma once

#include <cstddef>
#include <string>

namespace zt7310::line {

struct Outcome {
    bool ok = true;
    std::string reason;  // why it failed; empty when ok

    static Outcome success() { return {}; }
    static Outcome failure(std::string why) { return {false, std::move(why)}; }
};

// A write hands the line as many bytes as it takes; fewer than asked means it failed.
struct WriteOutcome {
    std::size_t taken = 0;
    bool ok = true;
    std::string reason;
};

// The answer to a status question, as the driver reads it: 0 ready, -1 not ready. The
// explanation says what was asked and what the device said, or that it cannot tell.
struct StatusAnswer {
    int answer = 0;
    std::string explanation;

    static StatusAnswer ready(std::string why) { return {0, std::move(why)}; }
    static StatusAnswer notReady(std::string why) { return {-1, std::move(why)}; }
};

}  // namespace zt7310::line
