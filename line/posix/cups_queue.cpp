// A queue of a CUPS spooler through libcups: each job is one raw job (the bytes go to the
// printer as they are, no filter touches them); its state and the queue's come from IPP.
// The job's bytes go over a connection of their own, which cancel() cuts; what is asked
// about the job, and its withdrawal, go over a control connection that cancel() leaves
// alone, bounded in time, so that a cancelled job can still be withdrawn.
#include <cups/cups.h>

#include <string>

#include "../backend.h"
#include "../deadline.h"
#include "../queue_device.h"
#include "../reasons.h"
#include "../status_mapping.h"
#include "cups_client.h"
#include "fd_waiter.h"

namespace zt7310::line::posix {

namespace {

// The interval pollMillis() reports for looking again at a spooled job's state.
constexpr int kJobPollMillis = 200;
// How often a wait inside libcups looks whether it should go on.
constexpr double kLibraryWaitSeconds = 0.1;
// The bound on a control request when the write timeout is longer.
constexpr int kControlMillis = 5000;
// Both the job-name of each created job and the document-name of its one document.
constexpr const char kJobTitle[] = "Zt7310";

// Turns an IPP job state into the word that opens SpooledJob::words; a value outside the seven
// known states reads "in an unknown state".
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

// Joins every string value of an attribute with ", ", skipping values that are not strings; a null
// attribute gives an empty string, so two reasons "a" and "b" read "a, b".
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

// A CUPS queue holds two connections: http_ carries one job's bytes from startJob() through
// write() to endDocument(), and control_ carries job() and withdraw(). Only the first stops at
// interrupt(), so a cancelled job can still be asked about and withdrawn before letGo().
class CupsQueue : public QueueSystem {
public:
    // libcups is started here, before any connection, so SIGPIPE's handling is restored before the
    // first request.
    CupsQueue(std::string name, std::string server) : name_(std::move(name)), server_(std::move(server)) {
        startLibcups();
    }

    // Closes whatever connection is still open when the owner never called letGo().
    ~CupsQueue() override { letGo(); }

    Waiter& waiter() override { return waiter_; }
    const Waiter& waiter() const override { return waiter_; }
    int pollMillis() const override { return kJobPollMillis; }

    // The waiter makes goOn() return 0, so libcups gives up on the job's connection. The flag
    // makes an httpConnect2 still under way give up. controlGoesOn() ignores both.
    void interrupt() override {
        waiter_.interrupt();
        __atomic_store_n(&cancelConnect_, 1, __ATOMIC_SEQ_CST);
    }

    // Both must be cleared, or the next connect() would see the old cancel and fail at once.
    void clearInterrupt() override {
        waiter_.clear();
        __atomic_store_n(&cancelConnect_, 0, __ATOMIC_SEQ_CST);
    }

    // Connects, creates the job, then opens its raw document. A failure at any step leaves no open
    // connection behind. timeoutMillis_ is kept so that later control requests are bounded by it.
    Outcome startJob(int timeoutMillis) override {
        timeoutMillis_ = timeoutMillis;
        std::string why;
        http_t* http = connect(timeoutMillis, &cancelConnect_, goOn, &why);
        if (http == nullptr) return Outcome::failure(why);
        // goOn() reads wait_ during createJob(), so it is restarted here; the job request gets the
        // full timeout from now, not a deadline left from an earlier call.
        wait_ = Deadline(timeoutMillis);
        jobId_ = createJob(http);
        // lastJob_ keeps the number after letGo() zeroes jobId_, so jobNumber() still reports it;
        // it becomes 0 when creation fails.
        lastJob_ = jobId_;
        // No job number means the spooler refused. http is still local, not yet in http_, so it is
        // closed here directly.
        if (jobId_ == 0) {
            const std::string refused =
                waiter_.interrupted() ? reason::kCancelled : "the queue did not take a job: " + cupsFailure();
            httpClose(http);
            return Outcome::failure(refused);
        }
        wait_ = Deadline(timeoutMillis);
        // Stored only now: startDocument() sends over http_, and letGo() closes it from here on.
        http_ = http;
        // The job already exists on the spooler, so it is withdrawn over the control connection
        // before both connections are dropped. Its own failure reason is ignored in favour of the
        // refusal.
        if (!startDocument()) {
            const std::string refused =
                waiter_.interrupted() ? reason::kCancelled : "the queue did not take the job's bytes: " + cupsFailure();
            std::string ignored;
            withdraw(&ignored);
            letGo();
            return Outcome::failure(refused);
        }
        return Outcome::success();
    }

    // libcups keeps the bytes in a buffer of its own until it is full: the write is
    // bounded as a whole, not from byte to byte.
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        // goOn() bounds this call by the new deadline, and the deadline covers the whole buffer
        // handed over.
        wait_ = Deadline(timeoutMillis);
        // Anything but HTTP_STATUS_CONTINUE ends the write. The cause is picked in order: a cancel
        // first, then the passed deadline, else libcups's own reason.
        if (cupsWriteRequestData(http_, reinterpret_cast<const char*>(bytes), length) != HTTP_STATUS_CONTINUE) {
            if (waiter_.interrupted()) return {0, false, reason::kCancelled};
            if (wait_.passed()) {
                return {0, false, "the spooler took nothing for " + std::to_string(timeoutMillis) + " ms (write timeout)"};
            }
            return {0, false, "the spooler did not take the bytes: " + cupsFailure()};
        }
        // libcups took the whole buffer, so the whole length counts as taken.
        return {length, true, {}};
    }

    // Reads the spooler's answer to Send-Document after the last bytes. Statuses up to
    // IPP_STATUS_OK_CONFLICTING are successes. The job's connection is closed either way.
    Outcome endDocument(int timeoutMillis) override {
        timeoutMillis_ = timeoutMillis;
        wait_ = Deadline(timeoutMillis);
        ipp_t* response = cupsGetResponse(http_, resource().c_str());
        const bool taken = response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
        ippDelete(response);
        closeJobConnection();
        if (taken) return Outcome::success();
        return Outcome::failure(waiter_.interrupted() ? reason::kCancelled : cupsFailure());
    }

    // True from a successful createJob() until letGo().
    bool hasJob() const override { return jobId_ != 0; }
    int jobNumber() const override { return lastJob_; }

    // Asks Get-Job-Attributes over the control connection, so it still works after cancel().
    // Without a job-state in the answer the control connection is dropped, so the next call
    // connects anew.
    SpooledJob job() override {
        SpooledJob job;
        http_t* http = control(&job.why);
        if (http == nullptr) return job;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri().c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        static const char* const wanted[] = {"job-state", "job-state-reasons", "time-at-processing"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
        ipp_t* response = cupsDoRequest(http, request, "/");
        ipp_attribute_t* state = response == nullptr ? nullptr : ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
        if (state == nullptr) {
            job.why = response == nullptr ? cupsFailure() : "the spooler did not say";
            ippDelete(response);
            dropControl();
            return job;
        }
        const int value = ippGetInteger(state, 0);
        const std::string reasons = joined(ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
        job.words = std::string(jobStateName(value)) + (reasons.empty() ? "" : " (" + reasons + ")");
        // The spooler notes when it first sent the job on; a job sent and put back in the
        // queue may be partly on paper.
        ipp_attribute_t* processing = ippFindAttribute(response, "time-at-processing", IPP_TAG_INTEGER);
        // A pending or held job whose time-at-processing is above 0 counts as started, as does any
        // processing job.
        job.started = value == IPP_JSTATE_PROCESSING || (processing != nullptr && ippGetInteger(processing, 0) > 0);
        switch (value) {
            case IPP_JSTATE_PENDING:
            case IPP_JSTATE_HELD: job.state = SpooledJob::State::waiting; break;
            case IPP_JSTATE_PROCESSING: job.state = SpooledJob::State::printing; break;
            case IPP_JSTATE_STOPPED: job.state = SpooledJob::State::stopped; break;
            case IPP_JSTATE_COMPLETED: job.state = SpooledJob::State::completed; break;
            // Cancelled, aborted and unknown states all end as ended.
            default: job.state = SpooledJob::State::ended; break;
        }
        ippDelete(response);
        return job;
    }

    // Sends Cancel-Job for jobId_. The response is discarded, so the outcome is read from
    // cupsLastError().
    bool withdraw(std::string* why) override {
        http_t* http = control(why);
        if (http == nullptr) return false;
        ippDelete(cupsDoRequest(http, jobRequest(IPP_OP_CANCEL_JOB), resource().c_str()));
        if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING) return true;
        *why = cupsFailure();
        return false;
    }

    // Closing twice does nothing, since both close helpers null their pointer. lastJob_ is left as
    // it is.
    void letGo() override {
        closeJobConnection();
        dropControl();
        jobId_ = 0;
    }

    // Asks over a fresh connection of its own, not over the job's or the control one.
    StatusAnswer status(int query, int timeoutMillis) override { return queueStatus(queueState(timeoutMillis), query); }

private:
    // libcups asks after each of its short waits whether to go on: the job's connection
    // stops at cancel() and at the deadline, the control connection at its deadline alone.
    static int goOn(http_t*, void* self) {
        // Nonzero keeps libcups waiting: it stops once cancel() is called or wait_ has passed.
        const auto* queue = static_cast<const CupsQueue*>(self);
        return !queue->waiter_.interrupted() && !queue->wait_.passed();
    }

    // Only the control deadline stops a control request; a cancel never does.
    static int controlGoesOn(http_t*, void* self) { return !static_cast<const CupsQueue*>(self)->controlWait_.passed(); }

    // The reason is chosen in order: a cancel first, so a cancelled connect never reads as
    // refused, then no spooler at all, else libcups's words.
    http_t* connect(int timeoutMillis, int* cancel, http_timeout_cb_t goesOn, std::string* why) {
        int port = 0;
        const std::string host = spoolerHost(server_, &port);
        http_t* http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMillis, cancel);
        if (http == nullptr) {
            const std::string where = host.front() == '/' ? host : host + ":" + std::to_string(port);
            if (cancel != nullptr && __atomic_load_n(cancel, __ATOMIC_SEQ_CST) != 0) {
                *why = reason::kCancelled;
            } else if (noSpoolerThere()) {
                *why = reason::spoolerNotRunning(where);
            } else {
                *why = "cannot reach the spooler at " + where + ": " + cupsFailure();
            }
            return nullptr;
        }
        // this is handed to the callback, so goesOn reads this object's waiter and deadlines.
        httpSetTimeout(http, kLibraryWaitSeconds, goesOn, this);
        return http;
    }

    // The control connection, made when first needed; null, with why, when it cannot be.
    http_t* control(std::string* why) {
        // The write timeout when it is above 0 and under 5000 ms, else 5000: a timeout of 2000
        // gives 2000, one of 30000 or 0 gives 5000.
        const int bound = timeoutMillis_ > 0 && timeoutMillis_ < kControlMillis ? timeoutMillis_ : kControlMillis;
        // Restarted on each use, even when the connection is reused, so each control request gets
        // its own bound.
        controlWait_ = Deadline(bound);
        // Connected without the cancel flag, so cancel() cannot stop a withdrawal from connecting.
        if (control_ == nullptr) control_ = connect(bound, nullptr, controlGoesOn, why);
        return control_;
    }

    void dropControl() {
        if (control_ != nullptr) httpClose(control_);
        control_ = nullptr;
    }

    void closeJobConnection() {
        if (http_ != nullptr) httpClose(http_);
        http_ = nullptr;
    }

    // The queue's own address; the spooler's other names for it (its device's, say) are
    // not asked for, as libcups's job functions would.
    std::string queueUri() const {
        // HTTP_URI_CODING_ALL escapes the queue's name as it is put into the path.
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         name_.c_str());
        return uri;
    }

    std::string jobUri() const {
        char uri[HTTP_MAX_URI];
        // The job is named by its number alone; job() sends only this URI.
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId_);
        return uri;
    }

    // The path that job and status requests are posted to.
    std::string resource() const { return "/printers/" + name_; }

    ipp_t* jobRequest(ipp_op_t operation) const {
        ipp_t* request = ippNewRequest(operation);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri().c_str());
        // The job-id is left out until a job exists, so Create-Job carries none.
        if (jobId_ != 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        return request;
    }

    // The new job's number, or 0.
    int createJob(http_t* http) {
        // The number comes from the response's job-id; it stays 0 on a failed status or a missing
        // attribute.
        ipp_t* request = jobRequest(IPP_OP_CREATE_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobTitle);
        ipp_t* response = cupsDoRequest(http, request, resource().c_str());
        int id = 0;
        if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
            if (ipp_attribute_t* job = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) id = ippGetInteger(job, 0);
        }
        ippDelete(response);
        return id;
    }

    // The job's one document, raw, its bytes to follow.
    bool startDocument() {
        // A single document marked last-document, raw, so no filter touches the bytes. Its body
        // has no set length and write() fills it.
        ipp_t* request = jobRequest(IPP_OP_SEND_DOCUMENT);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, kJobTitle);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
        ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
        const http_status_t status = cupsSendRequest(http_, request, resource().c_str(), CUPS_LENGTH_VARIABLE);
        // cupsSendRequest leaves the request to its caller, unlike cupsDoRequest, which deletes
        // it.
        ippDelete(request);
        // HTTP_STATUS_CONTINUE means the spooler is ready for the bytes.
        return status == HTTP_STATUS_CONTINUE;
    }

    // Uses wait_ and the cancel flag, so cancel() also stops a status question. The connection is
    // closed before returning.
    QueueState queueState(int timeoutMillis) {
        QueueState queue;
        std::string why;
        wait_ = Deadline(timeoutMillis);
        http_t* http = connect(timeoutMillis, &cancelConnect_, goOn, &why);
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
            // IPP_STATUS_ERROR_NOT_FOUND means the spooler runs but has no queue by this name.
            queue.why = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? "the spooler has no queue " + name_
                                                                      : "the spooler did not answer: " + cupsFailure();
        } else {
            // Known as soon as the spooler answered, even when it left out some attributes, which
            // keep QueueState's defaults.
            queue.known = true;
            if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
                queue.state = ippGetInteger(state, 0);
            }
            if (ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
                queue.accepting = ippGetBoolean(accepting, 0) != 0;
            }
            ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
            for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i) {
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
    // Bound of the job's connection and of queueState(), restarted before each step.
    Deadline wait_{0};
    Deadline controlWait_{0};
    // The last write timeout given to startJob() or endDocument(); it bounds control requests.
    int timeoutMillis_ = 0;
    // The job's connection, from a successful startJob() until endDocument() or letGo().
    http_t* http_ = nullptr;
    // Made on first use by control(), kept between control requests.
    http_t* control_ = nullptr;
    int jobId_ = 0;
    int lastJob_ = 0;
};

}  // namespace

}  // namespace zt7310::line::posix

namespace zt7310::line {

// Wraps a CUPS queue in the generic queue device.
std::unique_ptr<Device> makeQueueDevice(const std::string& name, const std::string& server) {
    return makeQueueDevice(std::make_unique<posix::CupsQueue>(name, server));
}

}  // namespace zt7310::line
