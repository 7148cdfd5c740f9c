// The command interpreter: one print request, a command string of space-separated
// keywords and a text, turned into port writes.
#pragma once

namespace zt7310 {

// Runs the keywords of command in order, then prints text (or, after PAUSE, writes it to
// standard output and closes the port). Both are 00-terminated byte strings, read in
// place. Returns a Result (result.h) or a negative close answer of the pause path. Bytes
// sent before a failing keyword stay sent.
int interpretCommands(const unsigned char* command, const unsigned char* text);

// Code of a keyword (exact, case-sensitive), or -1 for any other token.
int keywordCode(const unsigned char* token, int length);

}  // namespace zt7310
