// Counts and prints the outcome of each check; a failed check does not stop the run.
#pragma once

#include <cstdio>
#include <string>

namespace smoke {

class Checks {
public:
    // name: the program's, before its closing count.
    explicit Checks(const char* name = "smoke") : name_(name) {}

    void expect(bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
        std::fflush(stdout);
        ++(ok ? passed_ : failed_);
    }
    // Prints the closing count; the program's exit status.
    int finish() const {
        std::printf("%s: %d passed, %d failed\n", name_, passed_, failed_);
        return failed_ == 0 ? 0 : 1;
    }

private:
    const char* name_;
    int passed_ = 0;
    int failed_ = 0;
};

}  // namespace smoke
