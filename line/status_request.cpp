/*
 * Makes a device's status, and the check made when it opens, come from the printer's reply to a
 * configured request sent on the job's own line. ask() reads what is already waiting, notes the
 * received total, writes the request bytes, and then polls every few milliseconds until the
 * reply's byte count has arrived after that mark, the deadline passes or the wait is interrupted.
 * replyStatus() then tests those bytes. A failed job write sets broken_, which stops status() from
 * asking until the next open() clears it; every other call passes straight to the inner device.
 */
#include "status_request.h"

#include <cstdio>
#include <utility>

#include "deadline.h"
#include "reasons.h"
#include "system_line.h"

namespace zt7310::line {

namespace {

// How often the line is read while the reply is awaited.
constexpr int kPollMillis = 10;

// Each byte becomes two upper-case hex digits, separated by single spaces: {0x1B, 0x05} gives "1B
// 05".
std::string hexBytes(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += two;
    }
    return text;
}

// Empty when the test passes, else what failed: "byte 0 & 20 is 20, not 00".
std::string failed(const std::vector<unsigned char>& reply, const ReplyTest& test) {
    if (!test.given) return {};
    // Example: a reply byte 0x34 with mask 0x20 gives found 0x20; against value 0x00 the test
    // fails with "byte 0 & 20 is 20, not 00".
    const unsigned found = reply[static_cast<std::size_t>(test.index)] & test.mask;
    if (found == test.value) return {};
    char text[64];
    std::snprintf(text, sizeof text, "byte %d & %02X is %02X, not %02X", test.index, test.mask, found, test.value);
    return text;
}

class RequestingDevice : public Device {
public:
    RequestingDevice(std::unique_ptr<Device> inner, StatusRequest request)
        : inner_(std::move(inner)), request_(std::move(request)) {}

    // broken_ is cleared first so that a fresh job can be asked about again; a failed inner open
    // is returned unchanged.
    Outcome open(int timeoutMillis) override {
        broken_ = false;
        const Outcome opened = inner_->open(timeoutMillis);
        if (!opened.ok) return opened;
        const StatusAnswer said = ask(kQueryOnline, timeoutMillis);
        // Any non-zero answer, including a request that could not be sent or a reply that timed
        // out, refuses the open after discard(0) lets the line go.
        if (said.answer == 0) return opened;
        inner_->discard(0);
        return Outcome::failure(reason::printerSaysNotReady(said.explanation));
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        WriteOutcome written = inner_->write(bytes, length, timeoutMillis);
        if (!written.ok) broken_ = true;
        return written;
    }

    JobOutcome finish(int timeoutMillis, std::size_t taken) override { return inner_->finish(timeoutMillis, taken); }
    JobOutcome discard(std::size_t taken) override { return inner_->discard(taken); }

    // It never asks on a closed line, or after a job write failed, when the request could land in
    // the middle of the job's bytes.
    StatusAnswer status(int query, bool open, int timeoutMillis) override {
        if (!open) return StatusAnswer::notReady(reason::kLineNotOpen);
        if (broken_) return StatusAnswer::notReady(reason::kNotAskedAfterFailure);
        return ask(query, timeoutMillis);
    }

    bool askSnmp(const SnmpSettings& settings) override { return inner_->askSnmp(settings); }
    SystemLine* systemLine() override { return inner_->systemLine(); }
    void interrupt() override { inner_->interrupt(); }
    void clearInterrupt() override { inner_->clearInterrupt(); }
    bool interrupted() const override { return inner_->interrupted(); }
    int spoolerJob() const override { return inner_->spoolerJob(); }
    std::vector<unsigned char> received() const override { return inner_->received(); }
    bool watching() const override { return inner_->watching(); }
    JobOutcome settle(int timeoutMillis) override { return inner_->settle(timeoutMillis); }
    void stopWatching() override { inner_->stopWatching(); }

private:
    StatusAnswer ask(int query, int timeoutMillis) {
        SystemLine& line = *inner_->systemLine();
        // Bytes the printer sent earlier are read before the mark is taken, so they are not
        // counted as the reply.
        line.readAvailable();
        const std::size_t since = line.received.total();
        const WriteOutcome sent = line.write(request_.ask.data(), request_.ask.size(), timeoutMillis);
        if (!sent.ok) {
            broken_ = true;
            return StatusAnswer::notReady(reason::requestNotSent(sent.reason));
        }
        const Deadline deadline(timeoutMillis, line.waiter().clock());
        const std::size_t wanted = static_cast<std::size_t>(request_.reply);
        for (;;) {
            line.readAvailable();
            const std::size_t came = line.received.total() - since;
            if (came >= wanted) {
                const std::vector<unsigned char> reply = line.received.after(since, wanted);
                // A slice from after() whose size is not the wanted count is reported with the
                // total that came.
                if (reply.size() != wanted) return StatusAnswer::notReady(reason::replyTooLong(came));
                return replyStatus(reply, request_, query);
            }
            // The pause is bounded by both the poll interval and the deadline.
            switch (line.waiter().pause(kPollMillis, deadline)) {
                case Waiter::Wake::ready: continue;
                case Waiter::Wake::interrupted: return StatusAnswer::notReady(reason::kCancelled);
                case Waiter::Wake::timedOut:
                    return StatusAnswer::notReady(
                        reason::noReply(came, wanted, hexBytes(line.received.after(since, came)), timeoutMillis));
                case Waiter::Wake::failed: return StatusAnswer::notReady(reason::cannotWait(""));
            }
        }
    }

    const std::unique_ptr<Device> inner_;
    const StatusRequest request_;
    // A write of the job failed: part of it may be on the line, so nothing is asked.
    bool broken_ = false;
};

}  // namespace

// The online test comes first; the paper test runs only for queries other than kQueryOnline. With
// query 100, online passing and paper failing, the answer is "the printer answered 34: not ready:
// no paper (...)".
StatusAnswer replyStatus(const std::vector<unsigned char>& reply, const StatusRequest& request, int query) {
    std::string said = "the printer answered " + hexBytes(reply);
    std::string trouble = failed(reply, request.online);
    if (!trouble.empty()) return StatusAnswer::notReady(said + ": not ready: off-line (" + trouble + ")");
    if (query != kQueryOnline) {
        trouble = failed(reply, request.paper);
        if (!trouble.empty()) return StatusAnswer::notReady(said + ": not ready: no paper (" + trouble + ")");
    }
    return StatusAnswer::ready(said + ": ready");
}

std::unique_ptr<Device> withStatusRequest(std::unique_ptr<Device> device, const StatusRequest& request) {
    // A device without a system line gets no wrapper, because ask() needs the line to write and
    // read.
    if (!device->systemLine()) return device;
    return std::make_unique<RequestingDevice>(std::move(device), request);
}

}  // namespace zt7310::line
