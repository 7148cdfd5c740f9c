#include "cups_client.h"

#include <cups/cups.h>
#include <errno.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace zt7310::line::posix {

// libcups sets SIGPIPE to be ignored when it first starts, for the whole process: in a JVM
// that replaces the JVM's own handler. It is started here once, and SIGPIPE is put back as
// it was; libcups does not touch it again.
// (A function's static, not std::call_once: the library needs no newer C library for it.)
void startLibcups() {
    static const bool started = [] {
        struct sigaction before {};
        const bool saved = ::sigaction(SIGPIPE, nullptr, &before) == 0;
        httpInitialize();
        if (saved) ::sigaction(SIGPIPE, &before, nullptr);
        return true;
    }();
    (void)started;
}

std::string cupsFailure() {
    const char* text = cupsLastErrorString();
    return text != nullptr && *text != '\0' ? text : "no reason given";
}

std::string spoolerHost(const std::string& server, int* port) {
    if (server.empty()) {
        *port = ippPort();
        return cupsServer();
    }
    const std::size_t colon = server.rfind(':');
    const bool bracketed = server.front() == '[';
    if (colon == std::string::npos || server.front() == '/' || (bracketed && server[colon - 1] != ']')) {
        *port = ippPort();
        return bracketed ? server.substr(1, server.size() - 2) : server;
    }
    *port = std::atoi(server.c_str() + colon + 1);
    return bracketed ? server.substr(1, colon - 2) : server.substr(0, colon);
}

bool noSpoolerThere() {
    const std::string said = cupsFailure();
    return said == std::strerror(ECONNREFUSED) || said == std::strerror(EHOSTDOWN) || said == std::strerror(ENOENT);
}

}  // namespace zt7310::line::posix
