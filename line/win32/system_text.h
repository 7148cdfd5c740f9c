// Text between the line library (UTF-8) and the Win32 API (UTF-16), and the system's
// reasons for a failed call in its own words.
#pragma once

#include <windows.h>

#include <string>

namespace zt7310::line::win32 {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring wide(const std::string& text);

// UTF-16 to UTF-8, up to the first NUL; an unpaired surrogate becomes U+FFFD.
std::string utf8(const wchar_t* text);

// The system's message for an error code (GetLastError(), WSAGetLastError()), with the
// number: "Access is denied. (error 5)".
std::string systemReason(DWORD error);

// What failed and why: "cannot open: Access is denied. (error 5)".
inline std::string failedBecause(const std::string& what, DWORD error) {
    return what + ": " + systemReason(error);
}

}  // namespace zt7310::line::win32
