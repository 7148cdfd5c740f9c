// The command interpreter: one print request, a command string of space-separated
// keywords and a text, turned into port writes.
#pragma once

#include <cstddef>

namespace zt7310 {

// Runs the keywords of command in order, then prints text (or, after PAUSE, writes it to
// standard output and closes the port). Both are 00-terminated byte strings. Returns a
// Result (result.h) or a negative close answer of the pause path (kStatusFailed, before
// anything is sent, when the copies it makes cannot be had). Bytes sent before a failing
// keyword stay sent.
int interpretCommands(const unsigned char* command, const unsigned char* text);

// A byte string as the native bridge copies a Java array: size bytes, then a 00 and
// kPadding more bytes of any value, all readable. The string ends at its first 00 byte,
// which may lie before size. Strings are read 64 bytes at a time, into the padding.
constexpr std::size_t kPadding = 64;
struct PaddedBytes {
    const unsigned char* bytes;
    std::size_t size;
};

// interpretCommands for padded strings; interpretCommands makes such copies of its
// arguments, on the heap.
int interpretPaddedCommands(PaddedBytes command, PaddedBytes text);

// Code of a keyword (exact, case-sensitive), or -1 for any other token.
int keywordCode(const unsigned char* token, int length);

}  // namespace zt7310
