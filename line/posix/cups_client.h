// What every use of libcups here shares: starting it, finding the spooler an address
// names, and reading why a call failed.
#pragma once

#include <string>

namespace zt7310::line::posix {

// Starts libcups once for the process, leaving SIGPIPE's handling as it was.
void startLibcups();

// What libcups last said went wrong; "no reason given" when it said nothing.
std::string cupsFailure();

// The host (or local socket) and port of a spooler: the system's own for an empty
// server, else "host", "host:port" or "[address]:port".
std::string spoolerHost(const std::string& server, int* port);

// Whether the last failed connection found no spooler there: refused, the host down, or
// no local socket. libcups keeps only the system's words for it.
bool noSpoolerThere();

}  // namespace zt7310::line::posix
