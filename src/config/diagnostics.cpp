#include "diagnostics.h"

#include <cstdio>

namespace zt7310 {

namespace {

// Text mode, so the line ends in CR LF on Windows.
constexpr char kLogFileName[] = "log.txt";
constexpr char kCannotOpenFormat[] = "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE" /* 无法打开文件 */ "%s\n";
constexpr char kLoadErrorFormat[] =
    "\xC5\xE4\xD6\xC3\xD4\xD8\xC8\xEB\xB4\xED\xCE\xF3\xA3\xBA" /* 配置载入错误： */ "%s\n";

}  // namespace

void logCannotOpen(const char* path) {
    std::FILE* log = std::fopen(kLogFileName, "a+");
    if (log == nullptr) return;
    std::fprintf(log, kCannotOpenFormat, path);
    std::fclose(log);
}

void reportLoadError(const char* fileName) {
    std::printf(kLoadErrorFormat, fileName);
    std::fflush(stdout);
}

}  // namespace zt7310
