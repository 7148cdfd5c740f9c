// The groups of checks of the Windows line test program (main.cpp runs them by name).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "checks.h"

namespace linetest {

// The backend's reading of the system's answers, fed by tables and fakes.
void checkSeams(smoke::Checks& checks);

// Real overlapped I/O on a named pipe that stands for a printer port, and real Winsock
// connections to peers of this program's own on loopback.
void checkLocalIo(smoke::Checks& checks);

// Through the DLL's native methods, as a JVM calls them: a job to COM1 (a pseudo-terminal
// under Wine) in settings that the harness checks on the terminal meanwhile: the program
// writes opened.flag into its folder and waits for the harness's checked.flag.
void checkSerialJob(HMODULE dll, smoke::Checks& checks, const std::string& port, const std::string& jobFile);

// COM1 whose reader has stopped: the write timeout and cancel() end a blocked write; the
// status from the seam's modem lines on the real port, and from the port itself.
void checkSerialStall(HMODULE dll, smoke::Checks& checks, const std::string& port);

// Through the DLL: a job to a printer device (LPT1, a file under Wine).
void checkPrinterJob(HMODULE dll, smoke::Checks& checks, const std::string& device, const std::string& jobFile);

// Through the DLL: a RAW job through the spooler to the printer named, and the printer's
// state; a printer it does not know.
void checkSpoolerJob(HMODULE dll, smoke::Checks& checks, const std::string& printer, const std::string& jobFile);

// Through the DLL: a RAW job that the printer's server refuses: close fails.
void checkSpoolerRefusal(HMODULE dll, smoke::Checks& checks, const std::string& printer, const std::string& jobFile);

// Through the DLL: a job to a raw TCP printer on loopback, confirmed by its closing.
void checkTcpJob(HMODULE dll, smoke::Checks& checks, const std::string& host, int port, const std::string& jobFile);

// The listing's reading of USB ids and printer states, fed by tables.
void checkListingSeams(smoke::Checks& checks);

// Through the DLL: the serial ports of the device registry (each of ports listed) and the
// spooler's printers (printer among them).
void checkListing(HMODULE dll, smoke::Checks& checks, const std::string& printer,
                  const std::vector<std::string>& ports);

// The bytes of a file, or empty.
std::string readFile(const std::string& path);

}  // namespace linetest
