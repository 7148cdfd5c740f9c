// A queue of the system's spooler, through libcups: each job from open to close is one raw
// job (the bytes go to the printer as they are, no filter touches them). The end of a job
// waits, bounded, for the spooler to say how the job ended; the status comes from the
// queue's state and reasons.
#include <cups/cups.h>

#include <cstdlib>
#include <string>

#include "../backend.h"
#include "../deadline.h"
#include "../status_mapping.h"
#include "fd_waiter.h"

namespace zt7310::line::posix {

namespace {

// How often a job's state is asked while waiting for its end, and how often a wait inside
// libcups looks whether it should go on.
constexpr int kJobPollMillis = 200;
// The slice handed to httpSetTimeout: libcups calls goOn (or stopAtDeadline while cancelling)
// about this often, so an interruption or a passed wait_ deadline is noticed within roughly a
// tenth of a second.
constexpr double kLibraryWaitSeconds = 0.1;
// The bound on cancelling a job at the spooler when no timeout is at hand.
constexpr int kCancelMillis = 5000;
// Used both as the job's name in Create-Job and as the document's name in Send-Document.
constexpr const char kJobTitle[] = "Zt7310";

// libcups's last error text, with a fallback when it is null or empty, so that messages built as
// "...: " + lastError() never end on nothing.
std::string lastError() {
    const char* text = cupsLastErrorString();
    return text != nullptr && *text != '\0' ? text : "no reason given";
}

// Words for the IPP job states, fitted into finish()'s messages; any value outside the seven named
// states falls through to the last return.
const char* jobStateName(int state) {
    switch (state) {
        case IPP_JSTATE_PENDING: return "pending";
        case IPP_JSTATE_HELD: return "held";
        case IPP_JSTATE_PROCESSING: return "processing";
        case IPP_JSTATE_STOPPED: return "stopped";
        case IPP_JSTATE_CANCELED: return "cancelled";
        case IPP_JSTATE_ABORTED: return "aborted";
        case IPP_JSTATE_COMPLETED: return "completed";
    }
    return "in an unknown state";
}

// Joins every string value of a keyword attribute with ", ", skipping null values; a null
// attribute gives an empty string. For example the reasons job-printing and job-incoming become
// "job-printing, job-incoming".
std::string joined(ipp_attribute_t* attribute) {
    std::string text;
    for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
        const char* value = ippGetString(attribute, i, nullptr);
        if (value == nullptr) continue;
        if (!text.empty()) text += ", ";
        text += value;
    }
    return text;
}

// One print job at a time over IPP. open() connects, creates a job and starts its only document;
// write() streams bytes into that still open request; finish() reads the response and polls the
// job until it ends or time runs out; discard() cancels it. http_ and jobId_ hold the job from
// open() until finish() or discard() ends it.
class QueueDevice : public Device {
public:
    QueueDevice(std::string name, std::string server) : name_(std::move(name)), server_(std::move(server)) {}

    ~QueueDevice() override { discard(); }

    // An unusable waiter fails at once. The timeout bounds the connect, Create-Job and
    // Send-Document each on its own, since wait_ is renewed before each request and goOn stops
    // libcups once it passes.
    Outcome open(int timeoutMillis) override {
        if (!waiter_.unusable().empty()) return Outcome::failure(waiter_.unusable());
        // Kept so that a later cancelJob() is bounded by this timeout, capped at kCancelMillis.
        lastTimeout_ = timeoutMillis;
        std::string why;
        http_t* http = connect(timeoutMillis, &why);
        if (http == nullptr) return Outcome::failure(why);
        wait_ = Deadline(timeoutMillis);
        jobId_ = createJob(http);
        if (jobId_ == 0) {
            // createJob() gives 0 for any refusal, including one caused by goOn stopping the
            // request; the interruption is checked first to tell a cancel from a spooler error.
            const std::string refused = interrupted() ? "cancelled" : "the queue did not take a job: " + lastError();
            httpClose(http);
            return Outcome::failure(refused);
        }
        wait_ = Deadline(timeoutMillis);
        if (!startDocument(http)) {
            const std::string refused = interrupted() ? "cancelled" : "the queue did not take the job's bytes: " + lastError();
            httpClose(http);
            // The job already exists at the spooler, so it is cancelled there rather than left
            // empty in the queue; the connection is closed first, as cancelJob() makes its own.
            cancelJob();
            return Outcome::failure(refused);
        }
        // From here write() and finish() go through this connection, whose request body is still
        // open.
        http_ = http;
        return Outcome::success();
    }

    // libcups keeps the bytes in a buffer of its own until it is full: the write is
    // bounded as a whole, not from byte to byte.
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        // The deadline restarts on every call, so timeoutMillis bounds this one call as goOn sees
        // it.
        wait_ = Deadline(timeoutMillis);
        // Anything but HTTP_STATUS_CONTINUE counts nothing of this call as taken: the outcome is
        // either all of length or zero bytes.
        if (cupsWriteRequestData(http_, reinterpret_cast<const char*>(bytes), length) != HTTP_STATUS_CONTINUE) {
            if (interrupted()) return {0, false, "cancelled"};
            if (wait_.passed()) return {0, false, "the spooler took nothing for " + std::to_string(timeoutMillis) +
                                                      " ms (write timeout)"};
            return {0, false, "the spooler did not take the bytes: " + lastError()};
        }
        return {length, true, {}};
    }

    Outcome finish(int timeoutMillis) override {
        // Remembered for a cancel that discard() may send after this point.
        lastTimeout_ = timeoutMillis;
        const Deadline deadline(timeoutMillis);
        // One deadline for the whole of finish(): reading the Send-Document response and the
        // polling loop share it, and pause() gets the same deadline, so the loop ends once it
        // passes.
        wait_ = deadline;
        // Reads the response to Send-Document, which closes the document; a refusal cancels the
        // job through discard().
        if (!finishDocument()) {
            const std::string why = interrupted() ? "cancelled" : "the spooler did not take the job: " + lastError();
            discard();
            return Outcome::failure(why);
        }
        const std::string job = "job " + std::to_string(jobId_);
        for (;;) {
            std::string reasons;
            // Each pass sends Get-Job-Attributes over the job's connection; -1, meaning it could
            // not ask, matches no end state and is asked again after the next pause.
            const int state = jobState(&reasons);
            const std::string said = reasons.empty() ? "" : " (" + reasons + ")";
            if (state == IPP_JSTATE_COMPLETED) {
                end();
                return Outcome::success();
            }
            if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
                end();
                return Outcome::failure("the spooler " + std::string(jobStateName(state)) + " " + job + said);
            }
            // A stopped job is left at the spooler, not cancelled; only the connection closes.
            if (state == IPP_JSTATE_STOPPED) {
                end();
                return Outcome::failure("the spooler stopped " + job + said + "; it stays in the queue");
            }
            // Waits kJobPollMillis, or less near the deadline; ready means the pause ran its time
            // and the state is asked again.
            const Waiter::Wake wake = waiter_.pause(kJobPollMillis, deadline);
            if (wake == Waiter::Wake::interrupted) {
                // discard() cancels the job at the spooler; cancelJob() clears cancelConnect_ for
                // its own connect, so the interruption does not stop that cancel.
                discard();
                return Outcome::failure("cancelled; " + job + " was cancelled at the spooler");
            }
            // A timed-out or failed pause ends the wait without cancelling, so the job keeps its
            // place in the queue; the message quotes the last state seen, e.g. "job 12 was still
            // processing after 30000 ms".
            if (wake != Waiter::Wake::ready) {
                end();
                const std::string where = state < 0 ? "of unknown state" : jobStateName(state);
                return Outcome::failure(job + " was still " + where + said + " after " + std::to_string(timeoutMillis) +
                                        " ms; it stays in the queue");
            }
        }
    }

    // The job is cancelled at the spooler, so that no part of it prints.
    void discard() override {
        // Closing the connection first abandons an unfinished Send-Document, and the cancel then
        // goes out on a new connection. A second call does nothing, since both fields end cleared.
        if (http_ != nullptr) {
            httpClose(http_);
            http_ = nullptr;
        }
        if (jobId_ != 0) cancelJob();
        jobId_ = 0;
    }

    // Asks the queue afresh on a connection of its own, whether or not a job is open; the bool
    // argument is not used here.
    StatusAnswer status(int query, bool, int timeoutMillis) override {
        return queueStatus(queueState(timeoutMillis), query);
    }

    void interrupt() override {
        waiter_.interrupt();
        // The flag is the cancel pointer handed to httpConnect2, so an interrupt also ends a
        // connect in progress; goOn covers waits on a connection already made.
        __atomic_store_n(&cancelConnect_, 1, __ATOMIC_SEQ_CST);
    }

    void clearInterrupt() override {
        // Clears both the waiter and the connect flag, so the next connect is not cut short.
        waiter_.clear();
        __atomic_store_n(&cancelConnect_, 0, __ATOMIC_SEQ_CST);
    }

    bool interrupted() const override { return waiter_.interrupted(); }

private:
    // libcups asks after each of its short waits whether to go on.
    static int goOn(http_t*, void* self) {
        // Nonzero keeps libcups waiting. It gives up once the device is interrupted or wait_ has
        // passed, so each request on a connection from connect() is bounded by whatever wait_ was
        // last set to.
        const auto* device = static_cast<const QueueDevice*>(self);
        return !device->interrupted() && !device->wait_.passed();
    }

    // Splits server_ into host and port; an empty server_ means libcups's default server and port.
    // "print:8631" gives print and 8631; "[::1]:631" gives ::1 and 631; "[::1]" gives ::1 with the
    // default port, as its last colon is not just after ']'; a path starting with '/' is kept
    // whole with the default port.
    std::string serverHost(int* port) const {
        if (server_.empty()) {
            *port = ippPort();
            return cupsServer();
        }
        const std::size_t colon = server_.rfind(':');
        const bool bracketed = !server_.empty() && server_.front() == '[';
        if (colon == std::string::npos || server_.front() == '/' || (bracketed && server_[colon - 1] != ']')) {
            *port = ippPort();
            return bracketed ? server_.substr(1, server_.size() - 2) : server_;
        }
        *port = std::atoi(server_.c_str() + colon + 1);
        return bracketed ? server_.substr(1, colon - 2) : server_.substr(0, colon);
    }

    http_t* connect(int timeoutMillis, std::string* why) {
        int port = 0;
        const std::string host = serverHost(&port);
        // A blocking connect bounded by timeoutMillis and ended early once cancelConnect_ turns
        // nonzero; encryption follows libcups's own setting.
        http_t* http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMillis,
                                    &cancelConnect_);
        if (http == nullptr) {
            *why = interrupted() ? "cancelled"
                                 : "cannot reach the spooler at " + host + ":" + std::to_string(port) + ": " + lastError();
            return nullptr;
        }
        // Installed after the connect, so later requests on this connection check goOn every
        // kLibraryWaitSeconds.
        httpSetTimeout(http, kLibraryWaitSeconds, goOn, this);
        return http;
    }

    // The queue's own address; the spooler's other names for it (its device's, say) are
    // not asked for, as libcups's job functions would.
    std::string queueUri() const {
        // Built with host localhost and the queue's name as path, whatever server_ says.
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         name_.c_str());
        return uri;
    }

    std::string resource() const { return "/printers/" + name_; }

    // Common operation attributes for requests about this queue: its URI, the current job-id when
    // one is set, and the user libcups reports. cancelJob() relies on jobId_ still holding the job
    // when it calls this.
    ipp_t* jobRequest(ipp_op_t operation) const {
        ipp_t* request = ippNewRequest(operation);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri().c_str());
        if (jobId_ != 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        return request;
    }

    // The new job's number, or 0.
    int createJob(http_t* http) {
        ipp_t* request = jobRequest(IPP_OP_CREATE_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobTitle);
        ipp_t* response = cupsDoRequest(http, request, resource().c_str());
        int id = 0;
        // Statuses up to IPP_STATUS_OK_CONFLICTING are the successful ones; a success without an
        // integer job-id still yields 0.
        if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
            if (ipp_attribute_t* job = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) id = ippGetInteger(job, 0);
        }
        ippDelete(response);
        return id;
    }

    // The job's one document, raw, its bytes to follow.
    bool startDocument(http_t* http) {
        // Send-Document with last-document set, so the job holds exactly this document;
        // CUPS_FORMAT_RAW keeps the spooler's filters off the bytes.
        ipp_t* request = jobRequest(IPP_OP_SEND_DOCUMENT);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, kJobTitle);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
        ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
        // Sends only the request header, with a body of unknown length. The bytes follow through
        // cupsWriteRequestData() and finishDocument() reads the response later; CONTINUE means the
        // spooler is ready for them.
        const http_status_t status = cupsSendRequest(http, request, resource().c_str(), CUPS_LENGTH_VARIABLE);
        ippDelete(request);
        return status == HTTP_STATUS_CONTINUE;
    }

    bool finishDocument() {
        // Deleted before the test: only whether a response came matters, together with the status
        // libcups recorded for it.
        ipp_t* response = cupsGetResponse(http_, resource().c_str());
        ippDelete(response);
        return response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
    }

    // The job's state, or -1 when it cannot be asked.
    int jobState(std::string* reasons) {
        // Addressed by job-uri rather than printer-uri and job-id, and posted to "/"; only the two
        // wanted attributes are asked for.
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId_);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        static const char* const wanted[] = {"job-state", "job-state-reasons"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
        ipp_t* response = cupsDoRequest(http_, request, "/");
        int state = -1;
        if (response != nullptr) {
            if (ipp_attribute_t* found = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
                state = ippGetInteger(found, 0);
            }
            *reasons = joined(ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
            ippDelete(response);
        }
        return state;
    }

    void cancelJob() {
        std::string why;
        // Bounded by the last timeout given to open() or finish() when that is shorter than
        // kCancelMillis, else by kCancelMillis: 2000 gives 2000, while 20000 or 0 gives 5000.
        const int timeout = lastTimeout_ > 0 && lastTimeout_ < kCancelMillis ? lastTimeout_ : kCancelMillis;
        // The cancel must go out even when a cancel() brought it about.
        const int cancelled = __atomic_exchange_n(&cancelConnect_, 0, __ATOMIC_SEQ_CST);
        // Renewed so that stopAtDeadline measures the cancel's own bound.
        wait_ = Deadline(timeout);
        http_t* http = connect(timeout, &why);
        if (http != nullptr) {
            // Replaces goOn with a check of the deadline only, so an interrupt that is still set
            // cannot stop the cancel request.
            httpSetTimeout(http, kLibraryWaitSeconds, stopAtDeadline, this);
            // The response is dropped: a failed cancel goes unreported, and jobId_ is cleared
            // either way.
            ippDelete(cupsDoRequest(http, jobRequest(IPP_OP_CANCEL_JOB), resource().c_str()));
            httpClose(http);
        }
        // The flag is put back so the caller still sees the connect-level cancel it set.
        __atomic_store_n(&cancelConnect_, cancelled, __ATOMIC_SEQ_CST);
        jobId_ = 0;
    }

    static int stopAtDeadline(http_t*, void* self) { return !static_cast<const QueueDevice*>(self)->wait_.passed(); }

    // Ends the job on this side without cancelling it at the spooler, unlike discard().
    void end() {
        if (http_ != nullptr) httpClose(http_);
        http_ = nullptr;
        jobId_ = 0;
    }

    // Opens its own connection, asks Get-Printer-Attributes for four attributes, then closes it.
    // known is set only on a successful answer; a missing attribute leaves its field as QueueState
    // starts it.
    QueueState queueState(int timeoutMillis) {
        QueueState queue;
        std::string why;
        wait_ = Deadline(timeoutMillis);
        http_t* http = connect(timeoutMillis, &why);
        if (http == nullptr) {
            queue.why = why;
            return queue;
        }
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri().c_str());
        static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs",
                                             "printer-state-message"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
        ipp_t* response = cupsDoRequest(http, request, resource().c_str());
        if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
            // IPP_STATUS_ERROR_NOT_FOUND names the missing queue; every other failure passes on
            // libcups's text.
            queue.why = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? "the spooler has no queue " + name_
                                                                      : "the spooler did not answer: " + lastError();
        } else {
            queue.known = true;
            if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
                queue.state = ippGetInteger(state, 0);
            }
            if (ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
                queue.accepting = ippGetBoolean(accepting, 0) != 0;
            }
            ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
            for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i) {
                // Null strings among the reasons are skipped.
                if (const char* reason = ippGetString(reasons, i, nullptr)) queue.reasons.emplace_back(reason);
            }
            if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
                if (const char* text = ippGetString(message, 0, nullptr)) queue.message = text;
            }
        }
        ippDelete(response);
        httpClose(http);
        return queue;
    }

    const std::string name_;
    const std::string server_;
    FdWaiter waiter_;
    // libcups reads it while it connects; cancel() sets it.
    int cancelConnect_ = 0;
    // Read by goOn and stopAtDeadline; each public entry point renews it before talking to the
    // spooler.
    Deadline wait_{0};
    // The last timeout given to open() or finish(), 0 until then.
    int lastTimeout_ = 0;
    http_t* http_ = nullptr;
    // 0 means no job at the spooler.
    int jobId_ = 0;
};

}  // namespace

}  // namespace zt7310::line::posix

namespace zt7310::line {

// Builds the libcups queue device for the named queue; an empty server means libcups's default.
std::unique_ptr<Device> makeQueueDevice(const std::string& name, const std::string& server) {
    return std::make_unique<posix::QueueDevice>(name, server);
}

}  // namespace zt7310::line
