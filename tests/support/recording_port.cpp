#include "recording_port.h"

#include "port.h"
#include "result.h"

namespace zt7310 {

namespace testing {

namespace {
RecordingPort g_port;

// Counts the call; true when it is the one set to throw. A thrown exception stays
// "pending" until the port is reset, as a Java exception would until the native call returns.
bool raises() {
    ++g_port.calls;
    if (g_port.throwOnCall != 0 && g_port.calls == g_port.throwOnCall) g_port.faulted = true;
    return g_port.faulted;
}
}  // namespace

RecordingPort& port() { return g_port; }
void resetPort() { g_port = RecordingPort{}; }

std::string allWritten() {
    std::string joined;
    for (const std::string& write : g_port.writes) joined += write;
    return joined;
}

}  // namespace testing

using testing::g_port;
using testing::raises;

int portOpen() {
    if (!g_port.bound) return kNoPort;
    if (g_port.faulted) return -1;
    ++g_port.opens;
    if (raises()) return -1;
    return g_port.openAnswer < 0 ? g_port.openAnswer : 0;
}

int portClose() {
    if (!g_port.bound) return kNoPort;
    if (g_port.faulted) return -1;
    ++g_port.closes;
    if (raises()) return -1;
    return g_port.closeAnswer;
}

int portStatus(int query) {
    if (!g_port.bound) return kNoPort;
    if (g_port.faulted) return -1;
    g_port.statusQueries.push_back(query);
    if (raises()) return -1;
    if (g_port.statusAnswers.empty()) return g_port.statusDefault;
    const int answer = g_port.statusAnswers.front();
    g_port.statusAnswers.pop_front();
    return answer;
}

int portSend(const unsigned char* bytes, int length) {
    if (length <= 0 || !g_port.bound || g_port.faulted) return 0;
    g_port.writes.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    raises();
    if (g_port.afterWrite) g_port.afterWrite();
    return length;
}

bool portBound() { return g_port.bound; }
bool portFaulted() { return g_port.faulted; }

}  // namespace zt7310
