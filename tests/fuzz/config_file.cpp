/*
 * Gives fuzzing runs a private scratch directory and writes each input there as the configuration
 * file under etc. enterScratchDirectory must run first: it creates the directory, changes into it,
 * sends standard output to /dev/null and registers cleanup at exit. writeConfigFile then
 * overwrites the file on every call.
 */
#include "config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config.h"

namespace zt7310::fuzz {

namespace {

std::string g_directory;
std::string g_configPath;

void removeScratchDirectory() {
    // Files go before directories because rmdir removes only empty ones.
    std::remove(g_configPath.c_str());
    std::remove((g_directory + "/log.txt").c_str());
    ::rmdir((g_directory + "/etc").c_str());
    ::rmdir(g_directory.c_str());
}

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::abort();
}

}  // namespace

void enterScratchDirectory() {
    // Memory-backed where there is such a place: every run rewrites the file.
    const char* base = std::getenv("TMPDIR");
    struct stat shm {};
    // A non-empty TMPDIR wins. Otherwise /dev/shm is used if it is a directory, else /tmp.
    if (base == nullptr || *base == 0) base = ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/zt7310-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    g_directory = pattern;
    g_configPath = g_directory + "/etc/" + kConfigFileName;
    if (::mkdir((g_directory + "/etc").c_str(), 0700) != 0) fail("mkdir etc");
    if (::chdir(g_directory.c_str()) != 0) fail("chdir");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("stdout");
    std::atexit(removeScratchDirectory);
}

void writeConfigFile(const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(g_configPath.c_str(), "wb");
    if (file == nullptr) fail("configuration file");
    // A zero size still leaves an empty file, since "wb" truncates.
    if (size != 0 && std::fwrite(bytes, 1, size, file) != size) fail("write configuration file");
    if (std::fclose(file) != 0) fail("close configuration file");
}

}  // namespace zt7310::fuzz
