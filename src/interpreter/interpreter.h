// The command interpreter: one print request, a command string of space-separated
// keywords and a text, turned into port writes.
#pragma once

#include "result.h"

namespace zt7310 {

// Runs the keywords of command in order, then prints text (or, after PAUSE, writes it to
// standard output and closes the port). Both are 00-terminated byte strings, read in
// place. Returns one of kRequestResults, kPortException
// (which the caller turns into the port's exception), or a negative close answer of the
// pause path. Bytes sent before a failing keyword stay sent.
int interpretCommands(const unsigned char* command, const unsigned char* text);

struct ResultMeaning {
    int result;
    const char* meaning;
};

// What a request's result means, in words for whoever reports it.
inline constexpr ResultMeaning kRequestResults[] = {
    {kOk, "done"},
    {kStatusFailed, "INIT: the printer answered its first status question with not ready"},
    {kMissingArgument, "a keyword that takes a number came last"},
    {kBadArgument, "a number holds a non-digit or is out of range"},
    {kNoPort, "no port is bound (never bound, or released): the request reached no printer"},
};

}  // namespace zt7310
