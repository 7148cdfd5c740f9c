// A TCP line's status from the printer's SNMP agent: Debian's snmpd on loopback, its
// printer's state set by a pass script the test writes, and a small agent of the test's
// own for the replies no real agent sends (another request's id, the wrong type, garbage,
// too late).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend.h"
#include "snmp_codec.h"
#include "snmp_status.h"

namespace zt7310::line {
namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// Whole milliseconds elapsed on the steady clock, rounded down. The tests use it to check that a
// status question ends within a bound, so changes to the wall clock cannot affect it.
long millisSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A UDP port on loopback that nobody holds (bound once, then let go).
int freeUdpPort() {
    // Binding to port 0 makes the system choose an unused loopback port, which getsockname then
    // reads back. After close nothing holds the port, so a datagram sent there has no receiver.
    // Snmpd also uses this to pick the port its agent will listen on.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A TCP port on loopback where nothing listens.
int deadTcpPort() {
    // The stream socket is bound but never listens, and it is closed at once. A connection to this
    // port is therefore refused, and snmpLine puts every line's printer here.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Builds a TCP line to a dead printer port and asks it to query the agent at agentPort with the
// given community. EXPECT_TRUE, not ASSERT_TRUE, is used so the device is still returned when
// askSnmp refuses, and the test goes on to report more.
std::unique_ptr<Device> snmpLine(int agentPort, const std::string& community = "public") {
    auto device = makeTcpDevice("127.0.0.1", deadTcpPort());
    SnmpSettings settings;
    settings.community = community;
    settings.port = agentPort;
    EXPECT_TRUE(device->askSnmp(settings));
    return device;
}

// BER written by the test itself, for its agent's replies.
Bytes tlv(unsigned char tag, const Bytes& content) {
    // Below 128, the length fits in one byte. Otherwise it takes the form 0x82 followed by two
    // bytes, high byte first: 200 bytes of content give 0x82 0x00 0xC8. Content must therefore
    // stay under 65536 bytes.
    Bytes out{tag};
    if (content.size() < 0x80) {
        out.push_back(static_cast<unsigned char>(content.size()));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<unsigned char>(content.size() >> 8));
        out.push_back(static_cast<unsigned char>(content.size() & 0xFF));
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes integer(int value) {
    // Values from -128 to 127 fit in one two's-complement byte. Every other value takes four
    // bytes: 300 gives 02 04 00 00 01 2C, and 128 gives 02 04 00 00 00 80, where the leading zero
    // keeps it positive.
    if (value >= -128 && value <= 127) return tlv(0x02, {static_cast<unsigned char>(value & 0xFF)});
    return tlv(0x02, {static_cast<unsigned char>((value >> 24) & 0xFF), static_cast<unsigned char>((value >> 16) & 0xFF),
                      static_cast<unsigned char>((value >> 8) & 0xFF), static_cast<unsigned char>(value & 0xFF)});
}

Bytes name(const snmp::Oid& oid) {
    // The first two parts share one byte, worked out as first*40+second, so 1.3 becomes 43 (0x2B).
    // A name must therefore have at least two parts.
    Bytes content{static_cast<unsigned char>(oid[0] * 40 + oid[1])};
    for (std::size_t i = 2; i < oid.size(); ++i) {
        // A part of 128 or more becomes two 7-bit groups, with 0x80 marking the high group: 1000
        // gives 0x87 0x68. Every name these tests build has parts below 128.
        if (oid[i] >= 128) content.push_back(static_cast<unsigned char>(0x80 | (oid[i] >> 7)));
        content.push_back(static_cast<unsigned char>(oid[i] & 0x7F));
    }
    return tlv(0x06, content);
}

Bytes concat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A response: each binding a name and an encoded value.
Bytes reply(std::int32_t id, const std::vector<std::pair<snmp::Oid, Bytes>>& bindings, unsigned char pdu = 0xA2,
            int errorStatus = 0) {
    // Each binding becomes a sequence of its name and value, and the list of bindings is itself a
    // sequence. The PDU carries the id, the error status, an error index of 0 and that list. The
    // message carries version 0, the community "public" whatever the request used, and the PDU
    // under the given tag.
    std::vector<Bytes> list;
    for (const auto& binding : bindings) list.push_back(tlv(0x30, concat({name(binding.first), binding.second})));
    const Bytes body = concat({integer(id), integer(errorStatus), integer(0), tlv(0x30, concat(list))});
    return tlv(0x30, concat({integer(0), tlv(0x04, {'p', 'u', 'b', 'l', 'i', 'c'}), tlv(pdu, body)}));
}

// These are columns of the host resources device and printer tables. row() appends a table index
// to a column to name one cell.
const snmp::Oid kDeviceStatus{1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 5};
const snmp::Oid kPrinterStatus{1, 3, 6, 1, 2, 1, 25, 3, 5, 1, 1};
const snmp::Oid kPrinterErrors{1, 3, 6, 1, 2, 1, 25, 3, 5, 1, 2};

// The column is taken by value, so the constants stay as they are. For example,
// row(kPrinterStatus, 3) ends in .5.1.1.3.
snmp::Oid row(snmp::Oid column, std::uint32_t index) {
    column.push_back(index);
    return column;
}

// The agent of a printer at index of hrPrinterTable, in the state given: the replies a
// sound agent sends.
std::vector<Bytes> printerReplies(const snmp::Response& request, std::uint32_t index, int device, int printer,
                                  const Bytes& errors) {
    // A GetNext gets back the printer status cell at index, which is how the line learns the row.
    // Any other request gets all three cells of that row, in the order device, printer, errors,
    // whatever names the request asked for.
    if (request.pdu == snmp::kGetNext) {
        return {reply(request.id, {{row(kPrinterStatus, index), integer(printer)}})};
    }
    return {reply(request.id, {{row(kDeviceStatus, index), integer(device)},
                               {row(kPrinterStatus, index), integer(printer)},
                               {row(kPrinterErrors, index), tlv(0x04, errors)}})};
}

// A UDP agent on loopback played by a thread: each request read goes to the behaviour,
// whose datagrams are sent back after delayMillis.
class FakeAgent {
public:
    using Behaviour = std::function<std::vector<Bytes>(const snmp::Response& request)>;

    // The socket is bound and port_ is read back before the thread starts, because the thread uses
    // fd_ from its first poll onward.
    explicit FakeAgent(Behaviour behaviour, int delayMillis = 0) : behaviour_(std::move(behaviour)) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, delayMillis] {
            // poll waits at most 50 ms. The thread therefore sees stop_ soon after it is set,
            // unless a delay or the behaviour is running; that sets how long the destructor's join
            // may wait.
            while (!stop_) {
                pollfd watched{fd_, POLLIN, 0};
                if (::poll(&watched, 1, 50) <= 0) continue;
                unsigned char buffer[2048];
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                const ssize_t got =
                    ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (got <= 0) continue;
                snmp::Response request;
                // A datagram the codec cannot read is dropped. It is neither answered nor
                // recorded.
                if (!snmp::decode(buffer, static_cast<std::size_t>(got), &request).empty()) continue;
                {
                    // The lock is needed because requests() reads requests_ on the test's thread
                    // while this thread appends to it.
                    const std::lock_guard<std::mutex> lock(mutex_);
                    requests_.push_back(request);
                }
                // The request is recorded before the delay, so a late reply still shows up in
                // requests(). While the thread sleeps, no other datagram is read.
                if (delayMillis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMillis));
                // Every datagram the behaviour returns goes back to the sender, in order. Several
                // datagrams can thus answer one request, and an empty list means silence.
                for (const Bytes& datagram : behaviour_(request)) {
                    ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
                }
            }
        });
    }

    ~FakeAgent() {
        // stop_ must be set before join, or the loop never ends. The socket is closed only after
        // the thread has stopped using it.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    int port() const { return port_; }

    // The requests read so far.
    std::vector<snmp::Response> requests() const {
        // Returns a copy taken under the lock: a snapshot, while the thread may keep appending.
        const std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // mutable so that the const requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<snmp::Response> requests_;
    Behaviour behaviour_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The agent's printer is at index 1: device 2, printer 3, error bytes 40 00. The paper question
// (100) is refused with -1 and the agent's words. The online question (101) still answers 0,
// because no paper does not bear on it.
TEST(SnmpStatus, AnAgentReportingNoPaperStopsThePaperQuestionOnly) {
    FakeAgent agent([](const snmp::Response& request) { return printerReplies(request, 1, 2, 3, {0x40, 0x00}); });
    auto device = snmpLine(agent.port(), "branch7");
    const StatusAnswer paper = device->status(100, false, 1000);
    EXPECT_EQ(-1, paper.answer);
    EXPECT_EQ("SNMP agent 127.0.0.1:" + std::to_string(agent.port()) +
                  ": device running, printer idle, errors: no paper: not ready: no paper",
              paper.explanation);
    const StatusAnswer online = device->status(101, false, 1000);
    EXPECT_EQ(0, online.answer) << online.explanation;
    // Asked with the line's community, in version 1, the printer's row found first.
    const std::vector<snmp::Response> requests = agent.requests();
    // At least three requests are expected: the first question needs a GetNext and a Get, and the
    // second question needs at least one more.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ("branch7", requests[0].community);
    EXPECT_EQ(snmp::Version::v1, requests[0].version);
    EXPECT_EQ(snmp::kGetNext, requests[0].pdu);
    EXPECT_EQ(snmp::kGet, requests[1].pdu);
    // Each question has a request id of its own.
    EXPECT_NE(requests[1].id, requests[2].id);
}

// The printer is at row 3 here. The Get must name that row's cells, which only the GetNext reply
// reveals; one question makes exactly two requests.
TEST(SnmpStatus, ThePrinterIsAskedAtTheRowTheAgentListsIt) {
    FakeAgent agent([](const snmp::Response& request) { return printerReplies(request, 3, 2, 4, {0x00, 0x00}); });
    auto device = snmpLine(agent.port());
    const StatusAnswer paper = device->status(100, false, 1000);
    EXPECT_EQ(0, paper.answer) << paper.explanation;
    EXPECT_NE(std::string::npos, paper.explanation.find("printer printing, no errors: ready")) << paper.explanation;
    const std::vector<snmp::Response> requests = agent.requests();
    ASSERT_EQ(2u, requests.size());
    ASSERT_EQ(3u, requests[1].bindings.size());
    EXPECT_EQ(row(kDeviceStatus, 3), requests[1].bindings[0].name);
    EXPECT_EQ(row(kPrinterErrors, 3), requests[1].bindings[2].name);
}

TEST(SnmpStatus, EachTroubleAnswersAsTheRulesSay) {
    struct Case {
        const char* what;
        int device;
        Bytes errors;
        int online;  // 101
        int paper;   // 100
        const char* said;
    };
    // In each case the printer status stays 3, and the case sets the device status and error
    // bytes. online is the expected answer to 101, paper the answer to 100, and said a piece of
    // the paper explanation. An empty tray refuses only paper; empty error bytes read as no
    // errors.
    const Case cases[] = {
        {"down", 5, {0x00, 0x00}, -1, -1, "not ready: device down"},
        {"off-line", 2, {0x02}, -1, -1, "not ready: off-line"},
        {"jammed", 3, {0x04, 0x00}, -1, -1, "not ready: jammed"},
        {"door open", 3, {0x08, 0x00}, -1, -1, "not ready: door open"},
        {"service", 3, {0x01, 0x00}, -1, -1, "not ready: service requested"},
        {"tray empty", 3, {0x00, 0x04}, 0, -1, "input tray empty"},
        {"low paper and toner", 3, {0xA0, 0x00}, 0, 0, "errors: low paper, low toner"},
        {"no error bytes", 2, {}, 0, 0, "no errors"},
    };
    for (const Case& c : cases) {
        // c is captured by reference. The agent, and with it the thread that calls the lambda,
        // ends with each pass of the loop, so the lambda never sees a later case.
        FakeAgent agent([&c](const snmp::Response& request) { return printerReplies(request, 1, c.device, 3, c.errors); });
        auto device = snmpLine(agent.port());
        const StatusAnswer online = device->status(101, false, 1000);
        const StatusAnswer paper = device->status(100, false, 1000);
        EXPECT_EQ(c.online, online.answer) << c.what << ": " << online.explanation;
        EXPECT_EQ(c.paper, paper.answer) << c.what << ": " << paper.explanation;
        EXPECT_NE(std::string::npos, paper.explanation.find(c.said)) << c.what << ": " << paper.explanation;
    }
}

TEST(SnmpStatus, BadRepliesCannotTellAndAnswerReadyWithinTheBound) {
    struct Case {
        const char* what;
        FakeAgent::Behaviour behaviour;
        int delayMillis;
        const char* said;
    };
    // Every case leaves the line unable to tell, yet it must still answer 0 with "answered ready"
    // within 2500 ms, against a 1000 ms bound. The garbage datagram declares five bytes of content
    // but carries only two.
    const Case cases[] = {
        {"another request's id",
         [](const snmp::Response& request) {
             // The reply goes out under an id 1000 above the request's, so the line passes it over
             // and waits out the bound.
             snmp::Response other = request;
             other.id = request.id + 1000;
             return printerReplies(other, 1, 5, 1, {0x02});
         },
         0, "cannot tell (no answer within 1000 ms (passed over: a reply to request"},
        {"garbage", [](const snmp::Response&) { return std::vector<Bytes>{{0x30, 0x05, 0x02, 0x01}}; }, 0,
         "cannot tell (no answer within 1000 ms (passed over: a reply that cannot be read: "},
        {"a request for a response",
         [](const snmp::Response& request) { return std::vector<Bytes>{reply(request.id, {}, snmp::kGet)}; }, 0,
         "cannot tell (the agent's reply is not a response)"},
        {"an error",
         [](const snmp::Response& request) {
             // Error status 2, with the one name bound to NULL (tag 0x05, no content).
             return std::vector<Bytes>{reply(request.id, {{kPrinterStatus, tlv(0x05, {})}}, 0xA2, 2)};
         },
         0, "cannot tell (the agent answered error 2)"},
        {"a status that is a string",
         [](const snmp::Response& request) {
             // The GetNext is still answered soundly, so the line finds row 1. Only the Get reply
             // carries the device status as an octet string.
             std::vector<Bytes> replies = printerReplies(request, 1, 2, 3, {0x00});
             if (request.pdu == snmp::kGet) {
                 replies = {reply(request.id, {{row(kDeviceStatus, 1), tlv(0x04, {'u', 'p'})},
                                               {row(kPrinterStatus, 1), integer(3)},
                                               {row(kPrinterErrors, 1), tlv(0x04, {0x00})}})};
             }
             return replies;
         },
         0, "cannot tell (the agent's device or printer status is not an INTEGER)"},
        {"fewer values than asked",
         [](const snmp::Response& request) {
             std::vector<Bytes> replies = printerReplies(request, 1, 2, 3, {0x00});
             // The Get asked for three names, and this reply returns one binding.
             if (request.pdu == snmp::kGet) replies = {reply(request.id, {{row(kDeviceStatus, 1), integer(2)}})};
             return replies;
         },
         0, "cannot tell (the agent answered 1 values for 3)"},
        {"too late", [](const snmp::Response& request) { return printerReplies(request, 1, 5, 1, {0x02}); }, 1300,
         "cannot tell (no answer within 1000 ms)"},
    };
    for (const Case& c : cases) {
        FakeAgent agent(c.behaviour, c.delayMillis);
        auto device = snmpLine(agent.port());
        // Timing starts after snmpLine, so only the status question is measured. In the too late
        // case, the 1300 ms delay outlasts the 1000 ms bound.
        const auto start = Clock::now();
        const StatusAnswer answer = device->status(101, false, 1000);
        EXPECT_LT(millisSince(start), 2500) << c.what;
        EXPECT_EQ(0, answer.answer) << c.what << ": " << answer.explanation;
        EXPECT_NE(std::string::npos, answer.explanation.find(c.said)) << c.what << ": " << answer.explanation;
        EXPECT_NE(std::string::npos, answer.explanation.find("answered ready")) << c.what;
    }
}

TEST(SnmpStatus, AReplyToAnotherRequestIsPassedOverForTheRightOne) {
    // Each request is answered twice: first a reply under the id one below, reporting device down
    // and off-line, then the right reply, reporting no paper. The -1 and its wording must come
    // from the second.
    FakeAgent agent([](const snmp::Response& request) {
        snmp::Response stale = request;
        stale.id = request.id - 1;
        std::vector<Bytes> replies = printerReplies(stale, 1, 5, 1, {0x02});
        for (const Bytes& right : printerReplies(request, 1, 2, 3, {0x40})) replies.push_back(right);
        return replies;
    });
    auto device = snmpLine(agent.port());
    const StatusAnswer paper = device->status(100, false, 1000);
    EXPECT_EQ(-1, paper.answer);
    EXPECT_NE(std::string::npos, paper.explanation.find("device running, printer idle, errors: no paper"))
        << paper.explanation;
}

TEST(SnmpStatus, NoAgentLeavesTheLineWorking) {
    // Nothing listens: the system says so at once.
    auto device = snmpLine(freeUdpPort());
    const auto start = Clock::now();
    const StatusAnswer answer = device->status(100, false, 1000);
    // Even with no agent present, the answer must arrive well within the bound and leave the line
    // ready.
    EXPECT_LT(millisSince(start), 2500);
    EXPECT_EQ(0, answer.answer);
    EXPECT_NE(std::string::npos, answer.explanation.find("cannot tell (the agent cannot be reached: "))
        << answer.explanation;
}

TEST(SnmpStatus, AnOpenIsRefusedWhileTheAgentSaysOffLine) {
    // Printer status 1 appears as "other" in the explanation, and error byte 0x02 reads as
    // off-line.
    FakeAgent agent([](const snmp::Response& request) { return printerReplies(request, 1, 2, 1, {0x02, 0x00}); });
    auto device = snmpLine(agent.port());
    // The printer's port is the dead one from deadTcpPort. The expected reason shows that the
    // agent's refusal comes before any connection attempt.
    const Outcome opened = device->open(1000);
    EXPECT_FALSE(opened.ok);
    // The agent's words, not the refused connection's: the line was never connected.
    EXPECT_EQ("the printer is not ready, not sent: SNMP agent 127.0.0.1:" + std::to_string(agent.port()) +
                  ": device running, printer other, errors: off-line: not ready: off-line",
              opened.reason);
}

// Debian's snmpd on a free loopback port, in a folder of its own, its printer's state in
// a file that a pass script reads at each question.
class Snmpd {
public:
    Snmpd() {
        // mkdtemp fills in the XXXXXX of this local array in place, and folder_ copies the result.
        char folder[] = "/tmp/zt7310-snmpd-XXXXXX";
        folder_ = ::mkdtemp(folder);
        port_ = freeUdpPort();
        // The state file is written before snmpd starts, because the script reads it at every
        // question.
        setState("2 3 00 00");
        // snmpd runs the script with -g for a get or -n for a getnext, plus the name, and reads
        // back lines for name, type and value. Only a getnext from the printer status column is
        // answered, with row 1; any other name gets no output.
        std::ofstream(folder_ + "/printer.sh")
            << "#!/bin/sh\n"
               "read device printer errors < \"" << folder_ << "/state\"\n"
               "base=.1.3.6.1.2.1.25.3\n"
               "case \"$1 $2\" in\n"
               "  \"-g $base.2.1.5.1\") echo \"$2\"; echo integer; echo \"$device\" ;;\n"
               "  \"-g $base.5.1.1.1\") echo \"$2\"; echo integer; echo \"$printer\" ;;\n"
               "  \"-g $base.5.1.2.1\") echo \"$2\"; echo octet; echo \"$errors\" ;;\n"
               "  \"-n $base.5.1.1\") echo \"$base.5.1.1.1\"; echo integer; echo \"$printer\" ;;\n"
               "esac\n";
        // snmpd listens on the chosen loopback port and answers read-only for the community
        // "branch" from 127.0.0.1. Both subtrees are handed to the script.
        std::ofstream(folder_ + "/snmpd.conf") << "agentaddress udp:127.0.0.1:" << port_ << "\n"
                                               << "rocommunity branch 127.0.0.1\n"
                                               << "pass .1.3.6.1.2.1.25.3.2.1.5 /bin/sh " << folder_ << "/printer.sh\n"
                                               << "pass .1.3.6.1.2.1.25.3.5.1 /bin/sh " << folder_ << "/printer.sh\n";
        start();
    }

    ~Snmpd() {
        // snmpd is stopped before its folder is removed, because it writes its log and persistent
        // files there.
        stop();
        const std::string remove = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(0, std::system(remove.c_str()));
    }

    int port() const { return port_; }

    // "DEVICE PRINTER ERRORS", the errors as hex bytes: "2 3 40 00".
    void setState(const std::string& state) {
        // The new line is written to state.new and renamed over state. A rename replaces the file
        // in one step, so a script run reads either the old line whole or the new one.
        std::ofstream(folder_ + "/state.new") << state << "\n";
        ::rename((folder_ + "/state.new").c_str(), (folder_ + "/state").c_str());
    }

    void start() {
        // In the child, _exit(127) runs only if execl fails; _exit skips the copied process's exit
        // handlers and stdio flushing.
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string log = folder_ + "/snmpd.log";
            const std::string conf = folder_ + "/snmpd.conf";
            ::setenv("SNMP_PERSISTENT_DIR", folder_.c_str(), 1);
            ::setenv("MIBS", "", 1);
            // Its own host resources tables would hold the printer's names.
            ::execl("/usr/sbin/snmpd", "snmpd", "-f", "-r", "-C", "-c", conf.c_str(), "-Lf", log.c_str(), "-I",
                    "-hr_device,hr_print", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // ASSERT returns from start when fork fails, so the probe below is skipped.
        ASSERT_GT(pid_, 0);
        // Ready once it answers, within 10 s.
        auto probe = snmpLine(port_, "branch");
        const auto start = Clock::now();
        while (millisSince(start) < 10000) {
            // Any explanation without "cannot tell" means snmpd answered. Each try can take up to
            // its 1000 ms bound, plus the 100 ms pause.
            if (probe->status(100, false, 1000).explanation.find("cannot tell") == std::string::npos) return;
            int status = 0;
            // waitpid with WNOHANG returns 0 while the child still runs. Any other value means
            // snmpd has ended, and the test stops.
            ASSERT_EQ(0, ::waitpid(pid_, &status, WNOHANG)) << "snmpd ended; see " << folder_ << "/snmpd.log";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        FAIL() << "snmpd did not answer within 10 s";
    }

    void stop() {
        // pid_ is -1 before start and after a stop, so a second call does nothing. The test stops
        // snmpd itself, and the destructor calls stop again.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        const auto start = Clock::now();
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            // SIGTERM gets 5 s, checked every 20 ms. After that, SIGKILL and a blocking waitpid
            // reap the process.
            if (millisSince(start) > 5000) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }

private:
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

TEST(SnmpStatus, SnmpdReportsPaperOutOffLineAndCleared) {
    // Each setState takes effect at the next question, because the script rereads the state file
    // every time. "5 1 02 00" is device down, printer other, and off-line.
    Snmpd snmpd;
    auto device = snmpLine(snmpd.port(), "branch");

    snmpd.setState("2 3 40 00");
    StatusAnswer paper = device->status(100, false, 1000);
    EXPECT_EQ(-1, paper.answer) << paper.explanation;
    EXPECT_NE(std::string::npos, paper.explanation.find("not ready: no paper")) << paper.explanation;
    EXPECT_EQ(0, device->status(101, false, 1000).answer);

    snmpd.setState("2 3 00 00");
    paper = device->status(100, false, 1000);
    EXPECT_EQ(0, paper.answer) << paper.explanation;
    EXPECT_NE(std::string::npos, paper.explanation.find("device running, printer idle, no errors: ready"))
        << paper.explanation;

    snmpd.setState("5 1 02 00");
    const StatusAnswer online = device->status(101, false, 1000);
    EXPECT_EQ(-1, online.answer) << online.explanation;
    EXPECT_NE(std::string::npos, online.explanation.find("not ready: device down, off-line")) << online.explanation;
    const Outcome opened = device->open(1000);
    EXPECT_FALSE(opened.ok);
    EXPECT_NE(std::string::npos, opened.reason.find("not ready: device down, off-line")) << opened.reason;

    // A community the agent does not know: it stays silent, and the line prints as before.
    auto stranger = snmpLine(snmpd.port(), "wrong");
    const StatusAnswer silent = stranger->status(101, false, 1000);
    EXPECT_EQ(0, silent.answer);
    EXPECT_NE(std::string::npos, silent.explanation.find("cannot tell (no answer within 1000 ms)"))
        << silent.explanation;

    // The agent gone: cannot tell, ready.
    snmpd.stop();
    // After stop, nothing answers on the port, so the question cannot be answered and the line
    // stays ready.
    const StatusAnswer gone = device->status(101, false, 1000);
    EXPECT_EQ(0, gone.answer);
    EXPECT_NE(std::string::npos, gone.explanation.find("cannot tell")) << gone.explanation;
}

}  // namespace
}  // namespace zt7310::line
