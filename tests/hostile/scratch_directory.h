// A temporary working directory for one test: the driver reads etc/Zt7310Driver.ini and
// appends to log.txt relative to the current directory.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zt7310::testing {

class ScratchDirectory {
public:
    ScratchDirectory();   // creates it and moves there
    ~ScratchDirectory();  // moves back and removes it
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
// The whole file; empty when it does not exist.
std::string readFile(const std::filesystem::path& path);

// Everything written to standard output (file descriptor 1) while action runs.
std::string captureStdout(const std::function<void()>& action);

}  // namespace zt7310::testing
