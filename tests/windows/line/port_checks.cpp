// The lines on what Wine makes of real devices and services: COM1 and LPT1 are links to a
// pseudo-terminal and a file, the spooler hands RAW jobs to a private print server, and
// loopback has a raw TCP printer. The harness (run_line_tests.sh) sets them up and checks
// on its side what arrived.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "backend.h"
#include "checks.h"
#include "fake_line_jni.h"
#include "line_checks.h"
#include "line_mutex.h"
#include "line_natives.h"
#include "reasons.h"
#include "session.h"
#include "test_support.h"
#include "win32/system_queries.h"
#include "win32/win32_devices.h"

using namespace zt7310::line;
using smoke::Checks;

namespace linetest {

namespace {

// Zt7310LinePort's numbers for the settings (see its SerialSettings).
constexpr int kParityNone = 0, kParityEven = 1;
// Passed as is to nativeCreateSerial's flow and ready arguments, so they must match
// Zt7310LinePort's numbering.
constexpr int kFlowNone = 0, kFlowRtsCts = 1, kFlowDtrDsr = 3;
constexpr int kReadyDsr = 0, kReadyNone = 2;

// Any path whose attributes can be read counts, whether file or folder.
bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Says "opened" to the harness and waits, bounded, for its "checked".
bool handOver(const char* opened, const char* checked) {
    // Creates an empty flag file in the current folder. If the file cannot be made, the harness
    // never sees it and the wait below runs out.
    if (std::FILE* flag = std::fopen(opened, "wb")) std::fclose(flag);
    // 400 rounds of 50 ms, about 20 seconds at most.
    for (int waited = 0; waited < 400; ++waited) {
        if (exists(checked)) return true;
        Sleep(50);
    }
    // The harness never answered. The caller records a failed check and goes on.
    return false;
}

// The modem lines of a printer that no test machine has, on a real port.
struct ModemAnswers {
    using Lock = LineMutex;
    // Guards answer, which the test thread sets and the device's queries read from another thread.
    Lock mutex;
    DeviceAnswer answer;
};

// Device queries whose modem lines are whatever the test last put in the shared ModemAnswers. The
// printer-port and output-queue queries return a default DeviceAnswer.
class FedQueries : public DeviceQueries {
public:
    // Shared ownership lets every FedQueries the factory makes see the same answers, and lets the
    // test change them between cases.
    explicit FedQueries(std::shared_ptr<ModemAnswers> answers) : answers_(std::move(answers)) {}
    DeviceAnswer modemLines() override {
        // Copies the answer under the lock, so a case being set up is never read half-written.
        const std::lock_guard<ModemAnswers::Lock> lock(answers_->mutex);
        return answers_->answer;
    }
    DeviceAnswer printerPort() override { return {}; }
    DeviceAnswer outputQueue() override { return {}; }

private:
    std::shared_ptr<ModemAnswers> answers_;
};

}  // namespace

// Reads the whole file in binary. A file that cannot be opened gives an empty job, which the size
// checks then compare against zero.
std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[8192];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
        std::fclose(file);
    }
    return bytes;
}

// Drives a serial job through the DLL: create at 19200 baud, 8 data bits, no parity, 2 stop bits,
// RTS/CTS flow and ready=none. It then opens, hands over to the harness, writes, asks the status,
// and closes with delivery confirmed. The line is destroyed only at the end.
void checkSerialJob(HMODULE dll, Checks& checks, const std::string& port, const std::string& jobFile) {
    LineNatives natives(dll, checks);
    if (!natives.complete()) return;
    const std::string job = readFile(jobFile);
    const jlong line = natives.createSerial(port, 19200, 8, kParityNone, 2, kFlowRtsCts, kReadyNone);
    checks.expect(line != 0, "nativeCreateSerial makes a line for " + port);
    // A zero line means the DLL made none, so there is nothing to open or destroy.
    if (line == 0) return;
    const jint opened = natives.open(line, 5000);
    checks.expect(opened == 0, "nativeOpen opens " + port + " at 19200,8N2,rtscts: " + std::to_string(opened) + " " +
                                   quoted(natives.failure(line)));
    // The harness reads the pseudo-terminal's settings while the line is open. The write waits
    // until it answers or the wait runs out.
    checks.expect(handOver("opened.flag", "checked.flag"), "the harness looked at the terminal's settings");
    const jint taken = natives.write(line, job, 5000);
    checks.expect(taken == static_cast<jint>(job.size()),
                  "nativeWrite hands over the job: " + std::to_string(taken) + " of " + std::to_string(job.size()) +
                      " bytes " + quoted(natives.failure(line)));
    // With ready=none the status must answer 0 without touching the port's lines.
    const jint status = natives.status(line, 101, 5000);
    checks.expect(status == 0 && contains(natives.statusText(line), "not asked"),
                  "nativeStatus with ready=none answers 0 without asking: " + quoted(natives.statusText(line)));
    const jint closed = natives.close(line, 5000);
    checks.expect(closed == 0, "nativeClose confirms once the line has sent it all: " + std::to_string(closed) + " " +
                                   quoted(natives.failure(line)));
    // Frees the native line. The handle must not be used after this.
    natives.destroy(line);
}

// Checks a serial port whose reader has stopped. It covers the refusal of the port as a printer
// device, settings the port does not keep, the status from its real modem lines, a write ended by
// timeout and then by cancel(), and the status through a seam fed with a printer's modem lines.
void checkSerialStall(HMODULE dll, Checks& checks, const std::string& port) {
    LineNatives natives(dll, checks);
    if (!natives.complete()) return;
    // A COM port is a serial line, not a printer device to be written as it was left.
    const jlong asPrinter = natives.createPrinter(port);
    const jint printerOpened = natives.open(asPrinter, 5000);
    const std::string printerWhy = natives.failure(asPrinter);
    checks.expect(printerOpened == -1 && printerWhy == reason::kSerialNotPrinter,
                  "nativeCreatePrinter on " + port + " refuses it at the open: " + quoted(printerWhy));
    natives.destroy(asPrinter);

    // Settings the port does not take: a pseudo-terminal keeps eight data bits and no
    // parity whatever it is told; a speed that is not a standard one Wine refuses, or
    // sets as another; Wine's ports keep no DSR flow control (the DCB asked for it is
    // checked in the seam checks).
    const struct {
        int speed, dataBits, parity, flow;
        const char* says;
        // A second accepted text for cases where the result can take either of two forms. A
        // nullptr means only says is accepted.
        const char* orSays;
    } refused[] = {
        {9600, 7, kParityEven, kFlowNone,
         "the line did not take its settings: data bits (asked 7, has 8), parity (asked even, has none)", nullptr},
        {123457, 8, kParityNone, kFlowNone, "the line refused its settings",
         "the line did not take its settings: speed (asked 123457"},
        {9600, 8, kParityNone, kFlowDtrDsr, "the line did not take its settings: DSR flow control (asked on, has off)",
         nullptr},
    };
    // Each refused setting gets a fresh line with 1 stop bit and ready=none. The open must return
    // -1 with an expected reason, and the line is destroyed before the next case.
    for (const auto& r : refused) {
        const jlong kept = natives.createSerial(port, r.speed, r.dataBits, r.parity, 1, r.flow, kReadyNone);
        const jint opened = natives.open(kept, 5000);
        const std::string why = natives.failure(kept);
        checks.expect(opened == -1 && (contains(why, r.says) || (r.orSays != nullptr && contains(why, r.orSays))),
                      "settings the port does not take fail the open: " + quoted(why));
        natives.destroy(kept);
    }

    // 4 MiB, far more than the port takes once its reader has stopped.
    const std::string big(4 * 1024 * 1024, 'x');
    // ready=DSR, so the status below asks the port's own modem lines.
    const jlong line = natives.createSerial(port, 9600, 8, kParityNone, 1, kFlowNone, kReadyDsr);
    jint opened = natives.open(line, 5000);
    checks.expect(opened == 0, "nativeOpen opens " + port + ": " + quoted(natives.failure(line)));

    // What the port itself says of its modem lines.
    const jint status = natives.status(line, 101, 5000);
    const std::string said = natives.statusText(line);
    // Either answer passes as long as the text agrees with it. For example, -1 with "not ready
    // (DSR is low)" passes, while 0 with "could not be read" fails.
    const bool saysNotReady = contains(said, "not ready") || contains(said, "could not be read");
    checks.expect(!said.empty() && (status == 0) != saysNotReady,
                  "nativeStatus on the port's own modem lines answers " + std::to_string(status) + ", as its text says: " +
                      quoted(said));

    Stopwatch clock;
    // A 500 ms write timeout. The write must end between 500 and 2500 ms with the stalled reason.
    jint taken = natives.write(line, big, 500);
    long returned = clock.millis();
    checks.expect(taken < static_cast<jint>(big.size()) && natives.failure(line) == reason::stalled(500) &&
                      returned >= 500 && returned < 2500,
                  "a write the line does not take ends after " + std::to_string(returned) + " ms at the 500 ms write timeout, " +
                      std::to_string(taken) + " bytes taken: " + quoted(natives.failure(line)));
    // After a stalled write the close answers -2, as the message states.
    jint closed = natives.close(line, 500);
    checks.expect(closed == -2, "nativeClose then answers -2 (some bytes had left the computer): " +
                                    quoted(natives.failure(line)));

    // The same native line can be opened again after its close.
    opened = natives.open(line, 5000);
    checks.expect(opened == 0, "nativeOpen opens it again: " + quoted(natives.failure(line)));
    // Restarts the clock so cancel() and the write's return are timed from here.
    clock = Stopwatch();
    std::atomic<long> cancelledAt{-1};
    Later cancel(300, [&] {
        cancelledAt = clock.millis();
        natives.cancel(line);
    });
    // A 20 s timeout, so only cancel() can end the write within kCancelMillis.
    taken = natives.write(line, big, 20000);
    returned = clock.millis();
    cancel.join();
    checks.expect(taken < static_cast<jint>(big.size()) && natives.failure(line) == "cancelled" && cancelledAt >= 0 &&
                      returned - cancelledAt <= kCancelMillis,
                  "nativeCancel from another thread ends the blocked write " + std::to_string(returned - cancelledAt) +
                      " ms after the call, " + std::to_string(taken) + " bytes taken");
    // After cancel the close answers -2, and its reason still mentions the cancel.
    closed = natives.close(line, 500);
    checks.expect(closed == -2 && contains(natives.failure(line), "cancelled"),
                  "nativeClose after cancel answers -2 (some bytes had left the computer): " +
                      quoted(natives.failure(line)));
    natives.destroy(line);

    // The status through the seam, on the real port: the answers of a printer's modem lines.
    auto answers = std::make_shared<ModemAnswers>();
    // A factory that ignores the port's handle. Each device gets queries over the one shared
    // answers object.
    const auto fed = [answers](HANDLE) { return std::make_unique<FedQueries>(answers); };
    const struct {
        ReadyLine ready;
        DeviceAnswer::Kind kind;
        unsigned lines;
        int answer;
        const char* says;
    } cases[] = {
        {ReadyLine::dsr, DeviceAnswer::Kind::answered, kModemDsr | kModemCts, 0, "DSR high, CTS high, DCD low: ready"},
        {ReadyLine::dsr, DeviceAnswer::Kind::answered, kModemCts, -1, "not ready (DSR is low)"},
        {ReadyLine::cts, DeviceAnswer::Kind::answered, kModemCts, 0, "CTS high"},
        {ReadyLine::cts, DeviceAnswer::Kind::answered, kModemDsr | kModemDcd, -1, "not ready (CTS is low)"},
        {ReadyLine::dsr, DeviceAnswer::Kind::failed, 0, -1, "could not be read"},
        {ReadyLine::none, DeviceAnswer::Kind::failed, 0, 0, "not asked"},
    };
    // Each case opens the real port through makeSerialDevice with the fed queries. Both status
    // queries must give the case's answer with its text, and a status after close must answer -1.
    for (const auto& c : cases) {
        // Default settings except the ready line under test.
        SerialSettings settings;
        settings.ready = c.ready;
        Session seamed(win32::makeSerialDevice(port, settings, fed));
        {
            const std::lock_guard<ModemAnswers::Lock> lock(answers->mutex);
            // Reset to a default answer before filling it, so nothing from the previous case
            // carries over. The why text is what a failed query reports.
            answers->answer = DeviceAnswer{};
            answers->answer.kind = c.kind;
            answers->answer.value = c.lines;
            answers->answer.why = "The device does not recognize the command. (error 22)";
        }
        const bool seamedOpen = seamed.open(5000).ok;
        const StatusAnswer online = seamed.status(kQueryOnline, 5000);
        const StatusAnswer paper = seamed.status(kQueryPaper, 5000);
        seamed.close(500);
        const StatusAnswer afterClose = seamed.status(kQueryOnline, 5000);
        checks.expect(seamedOpen && online.answer == c.answer && paper.answer == c.answer &&
                          contains(online.explanation, c.says) && afterClose.answer == -1,
                      std::string("ready=") + readyLineName(c.ready) + ", the seam's modem lines: " +
                          online.explanation + "; closed: " + afterClose.explanation);
    }
}

// Sends a job through the DLL to a printer device. The open, write of the whole job, status and
// close must all succeed. A port the harness did not create must then fail at the open.
void checkPrinterJob(HMODULE dll, Checks& checks, const std::string& device, const std::string& jobFile) {
    LineNatives natives(dll, checks);
    if (!natives.complete()) return;
    const std::string job = readFile(jobFile);
    const jlong line = natives.createPrinter(device);
    const jint opened = natives.open(line, 5000);
    checks.expect(opened == 0, "nativeOpen opens " + device + ": " + quoted(natives.failure(line)));
    const jint taken = natives.write(line, job, 5000);
    checks.expect(taken == static_cast<jint>(job.size()), "nativeWrite hands " + device + " the job: " +
                                                               std::to_string(taken) + " bytes");
    // The device has no status lines, so the answer must be 0 with text saying it cannot tell.
    const jint status = natives.status(line, 100, 5000);
    checks.expect(status == 0 && contains(natives.statusText(line), "cannot tell"),
                  "nativeStatus on a port without status lines answers 0 and says so: " + quoted(natives.statusText(line)));
    const jint closed = natives.close(line, 5000);
    checks.expect(closed == 0, "nativeClose answers 0: " + quoted(natives.failure(line)));
    natives.destroy(line);

    // LPT9 is not among the devices the harness sets up, so the open must fail with "no such
    // port".
    const jlong missing = natives.createPrinter("LPT9");
    const jint refused = natives.open(missing, 5000);
    const std::string why = natives.failure(missing);
    checks.expect(refused == -1 && contains(why, "no such port"), "a port that is not there fails the open: " + quoted(why));
    natives.destroy(missing);
}

// Sends a RAW job through the spooler. The status is asked before the open and comes from the
// spooler's idle state. The close is given 20 s because it confirms only once the spooler has sent
// the job.
void checkSpoolerJob(HMODULE dll, Checks& checks, const std::string& printer, const std::string& jobFile) {
    LineNatives natives(dll, checks);
    if (!natives.complete()) return;
    const std::string job = readFile(jobFile);
    const jlong line = natives.createQueue(printer, "");
    const jint status = natives.status(line, 101, 5000);
    checks.expect(status == 0 && contains(natives.statusText(line), "printer idle"),
                  "nativeStatus answers from the spooler's state of " + printer + ": " + quoted(natives.statusText(line)));
    const jint opened = natives.open(line, 5000);
    checks.expect(opened == 0, "nativeOpen starts a RAW job on " + printer + ": " + quoted(natives.failure(line)));
    const jint taken = natives.write(line, job, 5000);
    checks.expect(taken == static_cast<jint>(job.size()), "nativeWrite hands the spooler the job's " +
                                                              std::to_string(job.size()) + " bytes: " +
                                                              quoted(natives.failure(line)));
    const jint closed = natives.close(line, 20000);
    checks.expect(closed == 0, "nativeClose confirms once the spooler has sent the job: " + quoted(natives.failure(line)));
    natives.destroy(line);

    // A printer the spooler does not know must give status -1 and an open of -1 naming that it
    // cannot be opened.
    const jlong missing = natives.createQueue("No such printer", "");
    const jint unknown = natives.status(missing, 101, 5000);
    const std::string unknownText = natives.statusText(missing);
    const jint refused = natives.open(missing, 5000);
    checks.expect(unknown == -1 && refused == -1 && contains(natives.failure(missing), "cannot open the printer"),
                  "a printer the spooler does not know: not ready (" + unknownText + "), and the open fails: " +
                      quoted(natives.failure(missing)));
    natives.destroy(missing);

    // On Windows a server given as host:port is refused at the open. The reason shows the
    // \\COMPUTER\PRINTER form instead.
    const jlong served = natives.createQueue(printer, "printserver:631");
    const jint refusedServer = natives.open(served, 5000);
    checks.expect(refusedServer == -1 && contains(natives.failure(served), "\\\\COMPUTER\\PRINTER"),
                  "a spooler named as host:port is refused on Windows: " + quoted(natives.failure(served)));
    natives.destroy(served);
}

// The print server refuses the job, yet the open and write succeed. The refusal shows only at the
// close, as -1 with the spooler's reason.
void checkSpoolerRefusal(HMODULE dll, Checks& checks, const std::string& printer, const std::string& jobFile) {
    LineNatives natives(dll, checks);
    if (!natives.complete()) return;
    const std::string job = readFile(jobFile);
    const jlong line = natives.createQueue(printer, "");
    const jint opened = natives.open(line, 5000);
    const jint taken = natives.write(line, job, 5000);
    const jint closed = natives.close(line, 20000);
    checks.expect(opened == 0 && taken == static_cast<jint>(job.size()) && closed == -1 &&
                      contains(natives.failure(line), "the spooler did not take the job"),
                  "a job the print server refuses: nativeClose answers " + std::to_string(closed) + ": " +
                      quoted(natives.failure(line)));
    natives.destroy(line);
}

// Sends a job to the harness's raw TCP printer. The open, the write of every byte and a confirmed
// close (0) must all hold. The harness checks on its side what arrived.
void checkTcpJob(HMODULE dll, Checks& checks, const std::string& host, int port, const std::string& jobFile) {
    LineNatives natives(dll, checks);
    if (!natives.complete()) return;
    const std::string job = readFile(jobFile);
    const jlong line = natives.createTcp(host, port);
    const jint opened = natives.open(line, 5000);
    const jint taken = natives.write(line, job, 5000);
    const jint closed = natives.close(line, 20000);
    checks.expect(opened == 0 && taken == static_cast<jint>(job.size()) && closed == 0,
                  "a job to the raw TCP printer at " + host + ":" + std::to_string(port) + " is confirmed: " +
                      quoted(natives.failure(line)));
    natives.destroy(line);
}

}  // namespace linetest
