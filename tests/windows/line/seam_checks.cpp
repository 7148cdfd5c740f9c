// The Windows backend's own reading of the system's answers, fed by tables and fakes:
// printer, port and modem states; the settings block; device names; and the spooler's
// jobs from start to end, with the waits bounded and cancel() ending them.
#include <windows.h>
// After windows.h, which they build on.
#include <ntddpar.h>
#include <winspool.h>

#include <atomic>
#include <memory>
#include <vector>

#include "checks.h"
#include "fake_spooler.h"
#include "line_checks.h"
#include "reasons.h"
#include "session.h"
#include "status_mapping.h"
#include "test_support.h"
#include "win32/comm_settings.h"
#include "win32/system_queries.h"
#include "win32/win32_devices.h"

using namespace zt7310::line;
using smoke::Checks;

namespace linetest {

namespace {

// Each row sets a printer's status and attribute words and requires the online question (101) and
// the paper question (100) to give its two answers, 0 for ready and -1 for not, and the paper
// answer's explanation to contain the row's words. Only the paper explanation is searched, so
// every row's words must reach that answer, even when the printer is not ready for a reason that
// has nothing to do with paper.
void checkPrinterStates(Checks& checks) {
    const struct {
        DWORD status;
        DWORD attributes;
        int online;  // the answers to 101 and 100
        int paper;
        const char* says;
    } cases[] = {
        {0, 0, 0, 0, "printer idle"},
        {PRINTER_STATUS_PRINTING | PRINTER_STATUS_BUSY, 0, 0, 0, "printing"},
        {PRINTER_STATUS_TONER_LOW | PRINTER_STATUS_WARMING_UP, 0, 0, 0, "warming up"},
        {PRINTER_STATUS_PAUSED, 0, -1, -1, "not ready: paused"},
        {PRINTER_STATUS_OFFLINE, 0, -1, -1, "not ready: offline"},
        {PRINTER_STATUS_ERROR, 0, -1, -1, "not ready: in error"},
        {PRINTER_STATUS_PAPER_JAM, 0, -1, -1, "paper jam"},
        {PRINTER_STATUS_DOOR_OPEN, 0, -1, -1, "door open"},
        {PRINTER_STATUS_USER_INTERVENTION, 0, -1, -1, "needs the user"},
        {PRINTER_STATUS_NOT_AVAILABLE, 0, -1, -1, "not available"},
        {PRINTER_STATUS_PENDING_DELETION, 0, -1, -1, "being deleted"},
        {0, PRINTER_ATTRIBUTE_WORK_OFFLINE, -1, -1, "set to be used offline"},
        // Paper is the paper question's business: the printer is there and online.
        {PRINTER_STATUS_PAPER_OUT, 0, 0, -1, "paper out"},
        {PRINTER_STATUS_PAPER_PROBLEM, 0, 0, -1, "paper problem"},
        {PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_OFFLINE, 0, -1, -1, "offline, paper out"},
    };
    // A fresh state per row, marked known, so no row sees another's bits; the path where the
    // spooler could not describe the printer at all is checked separately after the loop.
    for (const auto& state : cases) {
        win32::PrinterState printer;
        printer.known = true;
        printer.status = state.status;
        printer.attributes = state.attributes;
        const StatusAnswer online = win32::printerStatus(printer, kQueryOnline);
        const StatusAnswer paper = win32::printerStatus(printer, kQueryPaper);
        checks.expect(online.answer == state.online && paper.answer == state.paper &&
                          contains(paper.explanation, state.says),
                      "printer state " + quoted(state.says) + ": 101 answers " + std::to_string(online.answer) +
                          ", 100 answers " + std::to_string(paper.answer) + ": " + paper.explanation);
    }
    // Left without known set and given only a reason: the online answer must be -1 and the reason
    // must pass through into the explanation.
    win32::PrinterState unknown;
    unknown.why = "cannot open the printer: no such printer";
    const StatusAnswer answer = win32::printerStatus(unknown, kQueryOnline);
    checks.expect(answer.answer == -1 && contains(answer.explanation, "no such printer"),
                  "a printer the spooler does not know is not ready: " + answer.explanation);
}

// The parallel port's status byte goes through the Windows reading into a DeviceAnswer and then
// through the shared printerPortStatus, so each row covers both steps. Busy alone still answers 0
// on both questions, paper empty fails only the paper question, and a byte without
// PARALLEL_SELECTED (the zero row) fails both.
void checkPortAndModemBits(Checks& checks) {
    const struct {
        unsigned char parallel;
        int online;
        int paper;
        const char* what;
    } ports[] = {
        {PARALLEL_SELECTED, 0, 0, "selected"},
        {PARALLEL_SELECTED | PARALLEL_BUSY, 0, 0, "selected and busy"},
        {PARALLEL_SELECTED | PARALLEL_PAPER_EMPTY, 0, -1, "selected, out of paper"},
        {PARALLEL_SELECTED | PARALLEL_OFF_LINE, -1, -1, "off line"},
        {0, -1, -1, "not selected"},
        {PARALLEL_SELECTED | PARALLEL_POWER_OFF, -1, -1, "switched off"},
        {PARALLEL_NOT_CONNECTED, -1, -1, "not connected"},
    };
    for (const auto& port : ports) {
        DeviceAnswer answer;
        answer.value = win32::parallelStatusLines(port.parallel);
        const int online = printerPortStatus(answer, kQueryOnline).answer;
        const int paper = printerPortStatus(answer, kQueryPaper).answer;
        checks.expect(online == port.online && paper == port.paper,
                      std::string("LPT port ") + port.what + ": 101 answers " + std::to_string(online) +
                          ", 100 answers " + std::to_string(paper));
    }
    // Only three modem status bits map onto the line's bits; MS_RING_ON must map to 0, so a
    // ringing line sets none of them.
    checks.expect(win32::modemLineBits(MS_DSR_ON) == kModemDsr && win32::modemLineBits(MS_CTS_ON) == kModemCts &&
                      win32::modemLineBits(MS_RLSD_ON) == kModemDcd && win32::modemLineBits(MS_RING_ON) == 0,
                  "the modem status bits are DSR, CTS and DCD (RLSD); RING is not asked");
}

// Three parts: a settings block built from a port's dirty block, the readback that names one
// differing setting, and a speed that cannot be set.
void checkSettingsBlock(Checks& checks) {
    const struct {
        SerialSettings settings;
        BYTE byteSize, parity, stopBits;
        bool cts, xon, dsr;
    } cases[] = {
        {{9600, 8, Parity::none, 1, Flow::none, ReadyLine::dsr}, 8, NOPARITY, ONESTOPBIT, false, false, false},
        {{19200, 7, Parity::even, 2, Flow::rtscts, ReadyLine::cts}, 7, EVENPARITY, TWOSTOPBITS, true, false, false},
        {{4800, 8, Parity::odd, 1, Flow::xonxoff, ReadyLine::none}, 8, ODDPARITY, ONESTOPBIT, false, true, false},
        {{9600, 8, Parity::none, 1, Flow::dtrdsr, ReadyLine::dsr}, 8, NOPARITY, ONESTOPBIT, false, false, true},
    };
    // The current block has these flags on so that the conditions below prove makeDcb clears them
    // rather than copying them from the port: NUL dropping, error replacement and abort on error
    // must end up off, and DSR flow on only in the DTR/DSR row.
    for (const auto& c : cases) {
        // A block as a port left it: NUL bytes dropped, errors replaced, DSR flow on.
        DCB current{};
        current.DCBlength = sizeof current;
        current.fNull = TRUE;
        current.fErrorChar = TRUE;
        current.fOutxDsrFlow = TRUE;
        current.fAbortOnError = TRUE;
        DCB wanted{};
        // An empty string means the block was built; anything else is the reason it was refused.
        const std::string refused = win32::makeDcb(current, c.settings, &wanted);
        // Flow traced per row: rtscts turns on CTS output flow and RTS handshake with XON/XOFF
        // off; xonxoff turns on both fOutX and fInX; dtrdsr turns on DSR flow with DTR handshake,
        // every other row has DTR enabled. fParity is on exactly when parity is not none, so the
        // 9600 8N1 row has it off.
        const bool right = refused.empty() && wanted.BaudRate == static_cast<DWORD>(c.settings.speed) &&
                           wanted.ByteSize == c.byteSize && wanted.Parity == c.parity && wanted.StopBits == c.stopBits &&
                           wanted.fBinary && !wanted.fNull && !wanted.fErrorChar && bool(wanted.fOutxDsrFlow) == c.dsr &&
                           !wanted.fAbortOnError && bool(wanted.fOutxCtsFlow) == c.cts &&
                           (wanted.fRtsControl == RTS_CONTROL_HANDSHAKE) == c.cts && bool(wanted.fOutX) == c.xon &&
                           bool(wanted.fInX) == c.xon &&
                           wanted.fDtrControl == (c.dsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE) &&
                           wanted.fParity == (c.settings.parity != Parity::none);
        // Reading the built block back against the same settings must find no difference, so
        // building and reading agree.
        checks.expect(right && win32::dcbMismatch(c.settings, wanted).empty(),
                      "the settings block for " + describe(c.settings) + " carries them and reads back as asked");
    }
    // Built from an all-zero block, as wanted for 9600 8N1 with RTS/CTS; each row below changes
    // one field of a copy and expects that one setting named with its asked and current values.
    const SerialSettings asked{9600, 8, Parity::none, 1, Flow::rtscts, ReadyLine::dsr};
    DCB wanted{};
    win32::makeDcb(DCB{}, asked, &wanted);
    const struct {
        void (*change)(DCB&);
        // The expected texts show the naming: ONE5STOPBITS reads as 1.5, and fOutX on with fInX
        // off reads as partly on, since only one of the two XON/XOFF flags is set.
        const char* says;
    } kept[] = {
        {[](DCB& d) { d.BaudRate = 4800; }, "speed (asked 9600, has 4800)"},
        {[](DCB& d) { d.ByteSize = 7; }, "data bits (asked 8, has 7)"},
        {[](DCB& d) { d.Parity = MARKPARITY; }, "parity (asked none, has mark)"},
        {[](DCB& d) { d.StopBits = ONE5STOPBITS; }, "stop bits (asked 1, has 1.5)"},
        {[](DCB& d) { d.fOutxCtsFlow = FALSE; }, "RTS/CTS flow control (asked on, has off)"},
        {[](DCB& d) { d.fOutX = TRUE; }, "XON/XOFF flow control (asked off, has partly on)"},
        {[](DCB& d) { d.fNull = TRUE; }, "dropping NUL bytes (asked off, has on)"},
        {[](DCB& d) { d.fOutxDsrFlow = TRUE; }, "DSR flow control (asked off, has on)"},
    };
    for (const auto& k : kept) {
        DCB got = wanted;
        // The lambdas capture nothing, so each converts to the plain function pointer in the
        // table.
        k.change(got);
        const std::string mismatch = win32::dcbMismatch(asked, got);
        checks.expect(mismatch == k.says, "a port that keeps another setting is named: " + quoted(mismatch));
    }
    // Speed 0 must be refused with exactly this text; the unchecked call above uses valid
    // settings.
    checks.expect(win32::makeDcb(DCB{}, SerialSettings{0, 8, Parity::none, 1, Flow::none, ReadyLine::dsr}, &wanted) ==
                      "speed 0 is not one this system can set",
                  "speed 0 cannot be set");
}

void checkNames(Checks& checks) {
    const struct {
        const char* name;
        const char* path;
    } names[] = {
        {"COM1", "\\\\.\\COM1"},      {"COM12", "\\\\.\\COM12"},        {"com3:", "\\\\.\\com3"},
        {"LPT1", "\\\\.\\LPT1"},      {"\\\\.\\COM4", "\\\\.\\COM4"},   {"C:\\out\\job.prn", "C:\\out\\job.prn"},
        {"//server/x", "//server/x"},
    };
    for (const auto& n : names) {
        checks.expect(win32::devicePath(n.name) == n.path,
                      std::string("the device ") + n.name + " is opened as " + win32::devicePath(n.name));
    }
    // 9600 gives 96, a tenth of a second's bytes at ten bits a byte, but 300 must give 16 where
    // that would be 3, and 921600 must give 4096 where it would be 9216.
    checks.expect(win32::serialPieceBytes(9600) == 96 && win32::serialPieceBytes(300) == 16 &&
                      win32::serialPieceBytes(921600) == 4096,
                  "a serial write hands over about a tenth of a second's bytes at a time (96 at 9600)");
}

// A job still in the queue, with the given status word and pages printed; the other fields keep
// their defaults.
win32::JobState listed(DWORD status, DWORD pages = 0) {
    win32::JobState state;
    state.status = status;
    state.pagesPrinted = pages;
    return state;
}

// A job the spooler no longer lists.
win32::JobState gone() {
    win32::JobState state;
    state.kind = win32::JobState::Kind::gone;
    return state;
}

// One text shared by the fake's failed answer and the expected reason, so both the cannot-ask part
// and the unconfirmed-withdrawal part must carry it through unchanged.
const char kUnavailable[] = "The RPC server is unavailable. (error 1722)";

// The question about the job itself failed, rather than the job having a state.
win32::JobState unanswered() {
    win32::JobState state;
    state.kind = win32::JobState::Kind::failed;
    state.why = kUnavailable;
    return state;
}

// A queue on the fake spooler, inside the rules every line follows.
std::unique_ptr<Session> queueOn(const std::shared_ptr<SpoolerScript>& script) {
    // The test keeps the script shared with the fake so it can look at what was written, cancelled
    // and closed after the session is done.
    return std::make_unique<Session>(win32::makeQueueDevice(std::make_unique<FakeSpooler>(script)));
}

// Each case scripts the job states the fake reports, then opens, writes and times the close; close
// must give the expected delivery and reason, the line must have deleted the job exactly when the
// row says, and the wait must fall in [atLeastMillis, atLeastMillis + 2000).
void checkQueueJobs(Checks& checks) {
    const std::string job = "\x1B@passbook\r\n\x00\xFF", bytes(job.data(), 15);
    // A page at every question: the wait, a question each 50 ms, lasts well past the
    // timeout, and each page starts the timeout anew.
    std::vector<win32::JobState> progress;
    // Twenty printing states with pages 0 to 19, then gone: at 50 ms a question that is about 1000
    // ms, more than three times the 300 ms close timeout, and the row requires at least 900 ms.
    for (DWORD page = 0; page < 20; ++page) progress.push_back(listed(JOB_STATUS_PRINTING, page));
    progress.push_back(gone());
    const std::string paperOut = "paper out", job7 = "job 7";
    // Finished states are delivered with no reason. Trouble after printing began leaves delivery
    // unknown; error and restart make the line withdraw the job, while a deletion by someone else
    // does not. Paper out for the whole 300 ms never started, so it is not printed and is
    // withdrawn. A spooler that refuses the document ends the job before it starts.
    const struct {
        const char* what;
        std::vector<win32::JobState> states;
        bool endFails;
        Delivery delivery;
        bool deleted;  // by the line, at the spooler
        std::string says;
        long atLeastMillis;  // the wait lasted at least this long
    } cases[] = {
        {"printing, then gone from the queue", {listed(JOB_STATUS_SPOOLING), listed(JOB_STATUS_PRINTING), gone()},
         false, Delivery::delivered, false, "", 0},
        {"printed", {listed(JOB_STATUS_PRINTING), listed(JOB_STATUS_PRINTED)}, false, Delivery::delivered, false, "", 0},
        {"sent to the printer", {listed(JOB_STATUS_COMPLETE)}, false, Delivery::delivered, false, "", 0},
        // The spooler would print a job in error again from its start once the printer is
        // back: it is withdrawn at once.
        {"in error while printing", {listed(JOB_STATUS_PRINTING), listed(JOB_STATUS_PRINTING | JOB_STATUS_ERROR)},
         false, Delivery::unknown, true,
         reason::withWhat(reason::stoppedAtSpooler(job7, "error, printing"), reason::withdrawnAfterStart(job7)), 0},
        {"restarted by the spooler after it began printing", {listed(JOB_STATUS_PRINTING), listed(JOB_STATUS_RESTART)},
         false, Delivery::unknown, true,
         reason::withWhat(reason::backToWaiting(job7, "restarting"), reason::withdrawnAfterStart(job7)), 0},
        {"deleted by someone while printing", {listed(JOB_STATUS_PRINTING), listed(JOB_STATUS_DELETING)}, false,
         Delivery::unknown, false, reason::withWhat(reason::endedAtSpooler(job7, "deleting"), reason::kHadStarted), 0},
        {"out of paper for the whole timeout, never started", {listed(JOB_STATUS_PAPEROUT)}, false,
         Delivery::notPrinted, true,
         reason::withWhat(reason::notEndedAfter(job7, paperOut, 300), reason::withdrawn(job7)), 300},
        {"printing slowly, a page at a time", progress, false, Delivery::delivered, false, "", 900},
        {"the spooler cannot be asked", {unanswered()}, false, Delivery::unknown, true,
         reason::withWhat(reason::cannotAsk(job7, kUnavailable),
                          reason::withdrawalUnconfirmed(job7, kUnavailable)), 0},
        {"the spooler does not take the document", {gone()}, true, Delivery::notPrinted, false,
         reason::withWhat(reason::spoolerDidNotTake("The printer is out of paper. (error 28)"), reason::kNeverStarted),
         0},
    };
    // A new script per case, so scripted states and recorded flags never carry over.
    for (const auto& c : cases) {
        auto script = std::make_shared<SpoolerScript>();
        script->jobStates.assign(c.states.begin(), c.states.end());
        // Makes the end of the document fail, which the refused-document row expects to see in its
        // reason.
        if (c.endFails) script->end = Outcome::failure("The printer is out of paper. (error 28)");
        auto line = queueOn(script);
        // Only close is timed, because the waits under test are close's.
        const bool opened = line->open(300).ok;
        const WriteOutcome written = line->write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 300);
        const Stopwatch clock;
        const JobOutcome closed = line->close(300);
        const long waited = clock.millis();
        // Also required on every path: the fake received exactly the bytes handed to write, and
        // the job was closed at the fake even when delivery failed.
        const bool right = opened && written.ok && script->written == bytes && closed.delivery == c.delivery &&
                           closed.reason == c.says && script->cancelled == c.deleted && script->closed &&
                           waited >= c.atLeastMillis && waited < c.atLeastMillis + 2000;
        checks.expect(right, std::string("a queue's job ") + c.what + ": close " +
                                 (closed.delivered() ? "confirms" : "fails: " + closed.reason) + " after " +
                                 std::to_string(waited) + " ms" + (script->cancelled ? ", the job deleted" : ""));
    }

    // The start step fails, and open must return that exact reason.
    auto refused = std::make_shared<SpoolerScript>();
    refused->start = Outcome::failure("cannot open the printer: no such printer");
    const Outcome opened = queueOn(refused)->open(300);
    checks.expect(!opened.ok && opened.reason == refused->start.reason, "a printer that cannot be opened fails the open: " + opened.reason);

    // The fake takes 3 bytes and then fails: the write must report 3 bytes taken and a full disk,
    // and close, with the job still spooling, must report it not printed and delete it.
    auto full = std::make_shared<SpoolerScript>();
    full->writeTakes = 3;
    full->writeFails = true;
    full->jobStates = {listed(JOB_STATUS_SPOOLING)};
    auto line = queueOn(full);
    line->open(300);
    const WriteOutcome written = line->write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 300);
    const JobOutcome closed = line->close(300);
    checks.expect(!written.ok && written.taken == 3 && contains(written.reason, "disk is full") &&
                      closed.delivery == Delivery::notPrinted &&
                      full->cancelled,
                  "a spooler that takes 3 bytes and fails: the write says so, close deletes the job, not printed: " +
                      closed.reason);

    // The session is never opened, so the answer has to come from the printer's state alone.
    auto paused = std::make_shared<SpoolerScript>();
    paused->printer.known = true;
    paused->printer.status = PRINTER_STATUS_PAUSED;
    const StatusAnswer status = queueOn(paused)->status(kQueryOnline, 300);
    checks.expect(status.answer == -1 && contains(status.explanation, "paused"),
                  "a paused printer's queue answers not ready, open or not: " + status.explanation);
}

// The job stays out of paper, so close could wait up to its 10000 ms; another thread calls
// cancel() about 300 ms in, and close must return within kCancelMillis of that call, not printed,
// with "cancelled" in its reason and the job deleted.
void checkQueueCancel(Checks& checks) {
    auto script = std::make_shared<SpoolerScript>();
    script->jobStates = {listed(JOB_STATUS_PAPEROUT)};
    auto line = queueOn(script);
    line->open(10000);
    const Stopwatch clock;
    // Atomic because the other thread writes it; -1 means the cancel never ran.
    std::atomic<long> cancelledAt{-1};
    Later cancel(300, [&] {
        cancelledAt = clock.millis();
        line->cancel();
    });
    const JobOutcome closed = line->close(10000);
    const long returned = clock.millis();
    // Joined before cancelledAt is read, so the other thread's work is complete.
    cancel.join();
    checks.expect(closed.delivery == Delivery::notPrinted && contains(closed.reason, "cancelled") && script->cancelled && cancelledAt >= 0 &&
                      returned - cancelledAt <= kCancelMillis,
                  "cancel() from another thread ends the wait for a job out of paper " +
                      std::to_string(returned - cancelledAt) + " ms after the call, and deletes it: " + closed.reason);
}

}  // namespace

// All groups run in this order into one Checks; a failed check does not stop the groups after it.
void checkSeams(Checks& checks) {
    checkPrinterStates(checks);
    checkPortAndModemBits(checks);
    checkSettingsBlock(checks);
    checkNames(checks);
    checkQueueJobs(checks);
    checkQueueCancel(checks);
}

}  // namespace linetest
