/*
 * Each failure of configuration loading becomes one line built from fixed GBK byte formats. A file
 * that cannot be opened goes to log.txt, and the other failures go to standard output. No call
 * keeps state: the log file is opened and closed within each call, and standard output is flushed
 * after each line.
 */
#include "diagnostics.h"

#include <cstdio>

namespace zt7310 {

namespace {

// Text mode, so the line ends in CR LF on Windows.
constexpr char kLogFileName[] = "log.txt";
constexpr char kCannotOpenFormat[] = "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE" /* 无法打开文件 */ "%s\n";
constexpr char kLoadErrorFormat[] =
    "\xC5\xE4\xD6\xC3\xD4\xD8\xC8\xEB\xB4\xED\xCE\xF3\xA3\xBA" /* 配置载入错误： */ "%s\n";
// 配置载入错误：<file> [<section>] 中没有本驱动认识的键：, then the likely cause.
constexpr char kNoKnownKeysFormat[] =
    "\xC5\xE4\xD6\xC3\xD4\xD8\xC8\xEB\xB4\xED\xCE\xF3\xA3\xBA" "%s [%s] "
    "\xD6\xD0\xC3\xBB\xD3\xD0\xB1\xBE\xC7\xFD\xB6\xAF\xC8\xCF\xCA\xB6\xB5\xC4\xBC\xFC\xA3\xBA" "%s\n";
// 文件似乎是UTF-8编码，请另存为GBK编码
constexpr char kLooksLikeUtf8[] =
    "\xCE\xC4\xBC\xFE\xCB\xC6\xBA\xF5\xCA\xC7" "UTF-8" "\xB1\xE0\xC2\xEB\xA3\xAC\xC7\xEB\xC1\xED\xB4\xE6\xCE\xAA"
    "GBK" "\xB1\xE0\xC2\xEB";
// 这可能是别的程序的节，或文件不是GBK编码
constexpr char kForeignSection[] =
    "\xD5\xE2\xBF\xC9\xC4\xDC\xCA\xC7\xB1\xF0\xB5\xC4\xB3\xCC\xD0\xF2\xB5\xC4\xBD\xDA\xA3\xAC\xBB\xF2\xCE\xC4\xBC\xFE"
    "\xB2\xBB\xCA\xC7" "GBK" "\xB1\xE0\xC2\xEB";

}  // namespace

void logCannotOpen(const char* path) {
    // "a+" creates log.txt when it is missing and appends to the end, so earlier lines stay.
    std::FILE* log = std::fopen(kLogFileName, "a+");
    if (log == nullptr) return;
    std::fprintf(log, kCannotOpenFormat, path);
    std::fclose(log);
}

void reportLoadError(const char* fileName) {
    // fileName is passed as a %s argument, so any percent sign in it prints as it stands.
    std::printf(kLoadErrorFormat, fileName);
    // The flush sends the line at once, even when standard output is redirected to a file or pipe.
    std::fflush(stdout);
}

void reportNoKnownKeys(const char* fileName, const char* section, bool looksLikeUtf8) {
    // The flag picks one of two cause texts to fill the last %s, so a single format serves both
    // causes.
    std::printf(kNoKnownKeysFormat, fileName, section, looksLikeUtf8 ? kLooksLikeUtf8 : kForeignSection);
    std::fflush(stdout);
}

}  // namespace zt7310
