// The queues of a CUPS spooler, asked with one CUPS-Get-Printers request, the whole
// question (connecting included) bounded in time.
#include <cups/cups.h>

#include "../deadline.h"
#include "../listing.h"
#include "cups_client.h"

namespace zt7310::line {

namespace {

// How often a wait inside libcups looks whether the deadline has passed.
constexpr double kLibraryWaitSeconds = 0.1;

int beforeDeadline(http_t*, void* deadline) { return !static_cast<const Deadline*>(deadline)->passed(); }

std::string text(ipp_attribute_t* attribute) {
    const char* value = attribute == nullptr ? nullptr : ippGetString(attribute, 0, nullptr);
    return value == nullptr ? std::string() : value;
}

const char* stateName(int state) {
    switch (state) {
        case IPP_PSTATE_IDLE: return "idle";
        case IPP_PSTATE_PROCESSING: return "processing";
        case IPP_PSTATE_STOPPED: return "stopped";
    }
    return "";
}

// One queue from the attributes of its group, at left on the first attribute past it; false
// when the group names none.
bool readQueue(ipp_t* response, ipp_attribute_t*& at, ListedLine* queue) {
    queue->kind = ListedLine::Kind::queue;
    for (; at != nullptr && ippGetGroupTag(at) == IPP_TAG_PRINTER; at = ippNextAttribute(response)) {
        const char* name = ippGetName(at);
        if (name == nullptr) break;
        const std::string attribute = name;
        if (attribute == "printer-name") queue->device = text(at);
        else if (attribute == "printer-state") queue->state = stateName(ippGetInteger(at, 0));
        else if (attribute == "printer-state-message") queue->stateMessage = text(at);
        else if (attribute == "device-uri") queue->deviceUri = text(at);
        else if (attribute == "printer-is-accepting-jobs") queue->accepting = ippGetBoolean(at, 0) != 0;
        else if (attribute == "printer-make-and-model") queue->product = text(at);
        else if (attribute == "printer-device-id") queue->deviceId = text(at);
    }
    return !queue->device.empty();
}

}  // namespace

QueueListing listQueues(const std::string& server, int timeoutMillis) {
    posix::startLibcups();
    QueueListing listing;
    int port = 0;
    const std::string host = posix::spoolerHost(server, &port);
    const std::string where = host.front() == '/' ? host : host + ":" + std::to_string(port);
    Deadline deadline(timeoutMillis);
    http_t* http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMillis, nullptr);
    if (http == nullptr) {
        if (!posix::noSpoolerThere()) listing.failure = "cannot reach the spooler at " + where + ": " + posix::cupsFailure();
        return listing;
    }
    httpSetTimeout(http, kLibraryWaitSeconds, beforeDeadline, &deadline);
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const wanted[] = {"printer-name",       "printer-state",          "printer-state-message",
                                         "device-uri",         "printer-is-accepting-jobs", "printer-make-and-model",
                                         "printer-device-id"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(sizeof wanted / sizeof *wanted), nullptr, wanted);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(http, request, "/");
    const ipp_status_t status = cupsLastError();
    if (response == nullptr || status > IPP_STATUS_OK_CONFLICTING) {
        // A spooler without queues answers that it found none.
        if (status != IPP_STATUS_ERROR_NOT_FOUND) {
            listing.failure = deadline.passed()
                                  ? "the spooler at " + where + " did not list its queues within " +
                                        std::to_string(timeoutMillis) + " ms"
                                  : "the spooler at " + where + " did not list its queues: " + posix::cupsFailure();
        }
    } else {
        // Each queue is a group of printer attributes; groups are parted by an attribute without a name.
        ipp_attribute_t* at = ippFirstAttribute(response);
        while (at != nullptr) {
            if (ippGetGroupTag(at) != IPP_TAG_PRINTER || ippGetName(at) == nullptr) {
                at = ippNextAttribute(response);
                continue;
            }
            ListedLine queue;
            if (readQueue(response, at, &queue)) listing.queues.push_back(queue);
        }
    }
    ippDelete(response);
    httpClose(http);
    return listing;
}

}  // namespace zt7310::line
