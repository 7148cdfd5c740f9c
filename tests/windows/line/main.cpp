// The Windows line test program: the line library's Win32 backend and Zt7310Line.dll,
// under Wine. Each run does one group of checks, named by the first argument:
//     seams                           the backend fed by tables and fakes, and real I/O on
//                                     a pipe and on loopback
//     serial-job PORT JOB             a job through the DLL to PORT (a pseudo-terminal)
//     serial-stall PORT               PORT whose reader stopped: timeout, cancel, status
//     printer-job DEVICE JOB          a job through the DLL to a printer device
//     spooler-job PRINTER JOB         a RAW job through the DLL and the spooler
//     spooler-refused PRINTER JOB     a RAW job that the print server refuses
//     tcp-job HOST PORT JOB           a job through the DLL to a raw TCP printer
//     lines PRINTER PORT...           the DLL's listing holds the printer and the ports
// JOB is a file of the job's bytes. Run it in a folder that holds it and the DLL.
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "checks.h"
#include "line_checks.h"

using namespace linetest;

namespace {

int usage() {
    std::printf("usage: zt7310_line_test seams | serial-job PORT JOB | serial-stall PORT | printer-job DEVICE JOB |"
                " spooler-job PRINTER JOB | spooler-refused PRINTER JOB | tcp-job HOST PORT JOB | lines PRINTER PORT...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& mode = args[0];
    smoke::Checks checks("line");
    if (mode == "seams" && args.size() == 1) {
        checkSeams(checks);
        checkLocalIo(checks);
        checkListingSeams(checks);
        return checks.finish();
    }
    const bool serialJob = mode == "serial-job" && args.size() == 3;
    const bool serialStall = mode == "serial-stall" && args.size() == 2;
    const bool printerJob = mode == "printer-job" && args.size() == 3;
    const bool spoolerJob = mode == "spooler-job" && args.size() == 3;
    const bool spoolerRefused = mode == "spooler-refused" && args.size() == 3;
    const bool tcpJob = mode == "tcp-job" && args.size() == 4;
    const bool lines = mode == "lines" && args.size() >= 2;
    if (!serialJob && !serialStall && !printerJob && !spoolerJob && !spoolerRefused && !tcpJob && !lines) return usage();
    HMODULE dll = LoadLibraryA("Zt7310Line.dll");
    checks.expect(dll != nullptr, "LoadLibrary finds Zt7310Line.dll");
    if (dll == nullptr) return checks.finish();
    if (serialJob) checkSerialJob(dll, checks, args[1], args[2]);
    if (serialStall) checkSerialStall(dll, checks, args[1]);
    if (printerJob) checkPrinterJob(dll, checks, args[1], args[2]);
    if (spoolerJob) checkSpoolerJob(dll, checks, args[1], args[2]);
    if (spoolerRefused) checkSpoolerRefusal(dll, checks, args[1], args[2]);
    if (tcpJob) checkTcpJob(dll, checks, args[1], std::atoi(args[2].c_str()), args[3]);
    if (lines) checkListing(dll, checks, args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    return checks.finish();
}
