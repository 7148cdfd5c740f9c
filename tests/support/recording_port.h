// A port for unit tests: records every call, answers status questions from a script,
// and can be told to behave as unbound or as a port that throws.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zt7310::testing {

struct RecordingPort {
    std::vector<std::string> writes;   // one element per write call, the exact bytes
    std::vector<int> statusQueries;    // every query asked, in order
    int opens = 0;
    int closes = 0;
    int openAnswer = 0;
    int closeAnswer = 0;
    std::deque<int> statusAnswers;     // answered in order; then statusDefault
    int statusDefault = 0;
    bool bound = true;
    // The call with this number (counting every port call from 1) raises an "exception".
    int throwOnCall = 0;
    int calls = 0;
    bool faulted = false;
    // Called after each write is recorded, as a Java port's write runs code of its own.
    std::function<void()> afterWrite;
};

// The port that the port operations of this test binary use; reset() empties it.
RecordingPort& port();
void resetPort();

// Every write joined into one string.
std::string allWritten();

}  // namespace zt7310::testing
