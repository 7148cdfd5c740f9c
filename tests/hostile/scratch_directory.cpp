/*
 * Gives each hostile test a directory of its own and moves raw bytes between strings and files.
 * The constructor records the current directory, creates a unique one under the system temporary
 * path and changes into it. The destructor changes back and removes the whole tree. captureStdout
 * swaps file descriptor 1 for a temporary file while the callback runs.
 */
#include "scratch_directory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zt7310::testing {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "zt7310-hostile-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    // The error_code overloads keep the destructor from throwing; if removal fails, the directory
    // is left behind.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string captureStdout(const std::function<void()>& action) {
    // Flushing before the swap keeps earlier buffered text out of the capture.
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    if (capture == nullptr) throw std::runtime_error("tmpfile failed");
    const int saved = ::dup(1);
    ::dup2(::fileno(capture), 1);
    action();
    // Flushing before descriptor 1 is restored makes sure text the action left in the stdio buffer
    // reaches the capture file.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::string captured;
    std::rewind(capture);
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) captured.push_back(static_cast<char>(c));
    std::fclose(capture);
    return captured;
}

}  // namespace zt7310::testing
