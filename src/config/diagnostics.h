// The two diagnostic lines of configuration loading, written as GBK bytes.
#pragma once

namespace zt7310 {

// Appends "无法打开文件<path>" and a line end to log.txt in the current directory.
// When log.txt cannot be opened the line is dropped.
void logCannotOpen(const char* path);

// Writes "配置载入错误：<fileName>" and a line end to standard output and flushes it.
void reportLoadError(const char* fileName);

}  // namespace zt7310
