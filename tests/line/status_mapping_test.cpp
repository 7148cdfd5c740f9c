// What the devices' answers mean for the driver's status questions, fed through the seam
// as devices that no test machine has would answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "status_mapping.h"

namespace zt7310::line {
namespace {

// Builds an answer that carries a read value; kind and why stay at their defaults, which the port
// and modem tables below rely on to mean the device did answer.
DeviceAnswer answered(unsigned value) {
    DeviceAnswer answer;
    answer.value = value;
    return answer;
}

// Builds an answer with no value: cannotTell and failed are told apart by kind, and why is the
// system's message that the explanation quotes in its text.
DeviceAnswer unanswered(DeviceAnswer::Kind kind, const char* why) {
    DeviceAnswer answer;
    answer.kind = kind;
    answer.why = why;
    return answer;
}

// One printer state as its status byte shows it, with the answer expected for each question, where
// 0 means ready and -1 not ready; says must appear in the paper explanation.
struct PortCase {
    const char* printer;
    unsigned status;
    int online;  // the answer to 101
    int paper;   // the answer to 100, and to any other question
    const char* says;
};

// The status byte as a USB printer or a parallel port reports it: 0x08 no error, 0x10
// selected, 0x20 paper out.
const PortCase kPortCases[] = {
    {"ready", 0x18, 0, 0, "selected, no error, paper in"},
    {"ready, other lines high", 0xDF, 0, 0, "selected, no error, paper in"},
    {"waiting for the passbook", 0x38, 0, -1, "paper out"},
    {"out of paper and signalling an error for it", 0x30, 0, -1, "error, paper out"},
    {"offline", 0x08, -1, -1, "not selected"},
    {"offline without paper", 0x28, -1, -1, "not selected"},
    {"in error with paper in", 0x10, -1, -1, "selected, error, paper in"},
    {"all lines low", 0x00, -1, -1, "not selected, error"},
};

TEST(PrinterPortStatus, StatusLinesAnswerBothQuestions) {
    for (const PortCase& c : kPortCases) {
        SCOPED_TRACE(c.printer);
        const StatusAnswer online = printerPortStatus(answered(c.status), kQueryOnline);
        const StatusAnswer paper = printerPortStatus(answered(c.status), kQueryPaper);
        const StatusAnswer other = printerPortStatus(answered(c.status), 7);
        EXPECT_EQ(c.online, online.answer) << online.explanation;
        EXPECT_EQ(c.paper, paper.answer) << paper.explanation;
        EXPECT_EQ(c.paper, other.answer) << other.explanation;
        EXPECT_NE(std::string::npos, paper.explanation.find(c.says)) << paper.explanation;
        EXPECT_NE(std::string::npos, paper.explanation.find(c.paper == 0 ? ": ready" : ": not ready"))
            << paper.explanation;
    }
}

// A device that cannot tell gives ready to both questions, with the system's reason in brackets in
// the explanation.
TEST(PrinterPortStatus, ADeviceThatCannotTellIsReadyAndSaysSo) {
    for (const int query : {kQueryOnline, kQueryPaper}) {
        const StatusAnswer answer =
            printerPortStatus(unanswered(DeviceAnswer::Kind::cannotTell, "Inappropriate ioctl for device"), query);
        EXPECT_EQ(0, answer.answer);
        EXPECT_EQ("the device cannot tell its status (Inappropriate ioctl for device): answered ready",
                  answer.explanation);
    }
}

// Unlike cannotTell, a failed read is not ready, and the system's message follows a colon.
TEST(PrinterPortStatus, ADeviceThatFailsToAnswerIsNotReady) {
    const StatusAnswer answer = printerPortStatus(unanswered(DeviceAnswer::Kind::failed, "No such device"), kQueryPaper);
    EXPECT_EQ(-1, answer.answer);
    EXPECT_EQ("the printer's status could not be read: No such device", answer.explanation);
}

// One modem-line reading: lines is an OR of kModemDsr, kModemCts and kModemDcd, and line is the
// one chosen to mean ready.
struct ModemCase {
    ReadyLine line;
    unsigned lines;
    int answer;
    const char* explanation;
};

const ModemCase kModemCases[] = {
    {ReadyLine::dsr, kModemDsr, 0, "DSR high, CTS low, DCD low: ready"},
    {ReadyLine::dsr, kModemCts | kModemDcd, -1, "DSR low, CTS high, DCD high: not ready (DSR is low)"},
    {ReadyLine::cts, kModemCts, 0, "DSR low, CTS high, DCD low: ready"},
    {ReadyLine::cts, kModemDsr, -1, "DSR high, CTS low, DCD low: not ready (CTS is low)"},
    {ReadyLine::none, 0, 0, "not asked (the line's ready setting is none): ready"},
};

// Only the chosen line decides: with DSR chosen, DSR low gives not ready even though CTS and DCD
// are high. The explanation names all three lines before the verdict and, when not ready, the line
// that was low. With none, nothing is looked at.
TEST(ModemLineStatus, TheChosenLineSaysReady) {
    for (const ModemCase& c : kModemCases) {
        SCOPED_TRACE(readyLineName(c.line));
        const StatusAnswer answer = modemLineStatus(answered(c.lines), c.line);
        EXPECT_EQ(c.answer, answer.answer);
        EXPECT_EQ(c.explanation, answer.explanation);
    }
}

// cannotTell (as a pseudo-terminal answers) is ready, failed is not ready, and a none setting
// stays ready even when the read failed.
TEST(ModemLineStatus, WithoutModemLinesTheAnswerIsReadyAndSaysSo) {
    const StatusAnswer pty =
        modemLineStatus(unanswered(DeviceAnswer::Kind::cannotTell, "Inappropriate ioctl for device"), ReadyLine::dsr);
    EXPECT_EQ(0, pty.answer);
    EXPECT_EQ("the device has no modem lines to ask (Inappropriate ioctl for device): answered ready", pty.explanation);

    const StatusAnswer gone = modemLineStatus(unanswered(DeviceAnswer::Kind::failed, "Input/output error"), ReadyLine::cts);
    EXPECT_EQ(-1, gone.answer);
    EXPECT_EQ("the modem lines could not be read: Input/output error", gone.explanation);

    // A line whose ready setting is none is not asked, whatever the device would say.
    EXPECT_EQ(0, modemLineStatus(unanswered(DeviceAnswer::Kind::failed, "Input/output error"), ReadyLine::none).answer);
}

// state is the IPP printer-state number (3 idle, 4 processing, 5 stopped); reasons are
// printer-state-reasons keywords.
struct QueueCase {
    const char* queue;
    int state;
    bool accepting;
    std::vector<std::string> reasons;
    int online;
    int paper;
};

// The table expects stopped, refusing jobs, offline-report, cover-open and any -error reason to be
// not ready for both questions. Only media-empty-error and media-needed leave online ready and
// make paper not ready. Warnings and connecting-to-device leave both ready.
const QueueCase kQueueCases[] = {
    {"idle", 3, true, {"none"}, 0, 0},
    {"printing", 4, true, {"none"}, 0, 0},
    {"stopped", 5, true, {"paused"}, -1, -1},
    {"stopped without a reason", 5, true, {}, -1, -1},
    {"refusing jobs", 3, false, {"none"}, -1, -1},
    {"out of paper", 3, true, {"media-empty-error"}, 0, -1},
    {"asking for paper", 4, true, {"media-needed"}, 0, -1},
    {"low on paper", 3, true, {"media-empty-warning"}, 0, 0},
    {"offline, as a backend reports it", 4, true, {"offline-report"}, -1, -1},
    {"jammed", 3, true, {"media-jam-error"}, -1, -1},
    {"cover open", 3, true, {"cover-open"}, -1, -1},
    {"any other error", 3, true, {"marker-supply-empty-error"}, -1, -1},
    {"a warning only", 3, true, {"toner-low-warning"}, 0, 0},
    {"connecting to the printer", 4, true, {"connecting-to-device"}, 0, 0},
    {"paper and offline at once", 3, true, {"media-empty-error", "offline-report"}, -1, -1},
};

// known is set so the state counts as read; each reason must also be quoted in the paper
// explanation.
TEST(QueueStatus, StateAndReasonsAnswerBothQuestions) {
    for (const QueueCase& c : kQueueCases) {
        SCOPED_TRACE(c.queue);
        QueueState queue;
        queue.known = true;
        queue.state = c.state;
        queue.accepting = c.accepting;
        queue.reasons = c.reasons;
        const StatusAnswer online = queueStatus(queue, kQueryOnline);
        const StatusAnswer paper = queueStatus(queue, kQueryPaper);
        EXPECT_EQ(c.online, online.answer) << online.explanation;
        EXPECT_EQ(c.paper, paper.answer) << paper.explanation;
        for (const std::string& reason : c.reasons) {
            EXPECT_NE(std::string::npos, paper.explanation.find(reason)) << paper.explanation;
        }
    }
}

// Worked layout: state 5 with reason paused and a message gives "queue stopped (paused)", the
// message in quotes, then the verdict followed by its causes, "stopped, paused".
TEST(QueueStatus, TheExplanationGivesStateReasonsAndMessage) {
    QueueState queue;
    queue.known = true;
    queue.state = 5;
    queue.reasons = {"paused"};
    queue.message = "Paused by the operator";
    EXPECT_EQ("queue stopped (paused), \"Paused by the operator\": not ready: stopped, paused",
              queueStatus(queue, kQueryPaper).explanation);
}

// Without known set, the answer is not ready whatever the other fields hold, and why is quoted
// after a colon.
TEST(QueueStatus, AQueueThatCannotBeAskedIsNotReady) {
    QueueState queue;
    queue.why = "no such queue";
    const StatusAnswer answer = queueStatus(queue, kQueryOnline);
    EXPECT_EQ(-1, answer.answer);
    EXPECT_EQ("the queue's state is not known: no such queue", answer.explanation);
}

}  // namespace
}  // namespace zt7310::line
