// The diagnostic lines of configuration loading, written as GBK bytes.
#pragma once

namespace zt7310 {

// Appends "无法打开文件<path>" and a line end to log.txt in the current directory.
// When log.txt cannot be opened the line is dropped.
void logCannotOpen(const char* path);

// Writes "配置载入错误：<fileName>" and a line end to standard output and flushes it.
void reportLoadError(const char* fileName);

// Writes "配置载入错误：<fileName> [<section>] 中没有本驱动认识的键：" and the likely cause
// to standard output and flushes it: the file saved as UTF-8 instead of GBK when
// looksLikeUtf8, otherwise a section of another program (or another encoding).
void reportNoKnownKeys(const char* fileName, const char* section, bool looksLikeUtf8);

}  // namespace zt7310
