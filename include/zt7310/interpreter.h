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

// Readable bytes that interpretPaddedCommands needs after the 00 of its command and of its
// text, whatever their values: it reads both 64 bytes at a time.
constexpr std::size_t kPadding = 64;

// interpretCommands for a command and a text each followed by kPadding readable bytes, as
// the native bridge's copies of the Java arrays are; interpretCommands makes such copies
// of its arguments, on the heap.
int interpretPaddedCommands(const unsigned char* command, const unsigned char* text);

// Code of a keyword (exact, case-sensitive), or -1 for any other token.
int keywordCode(const unsigned char* token, int length);

}  // namespace zt7310
