#include "reasons.h"

namespace zt7310::line::reason {

namespace {

std::string millis(int timeoutMillis) {
    return std::to_string(timeoutMillis) + " ms";
}

}  // namespace

std::string stalled(int timeoutMillis) {
    return "the line took no byte for " + millis(timeoutMillis) + " (write timeout)";
}

std::string earlierWriteFailed(const std::string& why) {
    return "an earlier write of this job failed (" + why + "); close the line and open it again";
}

std::string cannotWait(const std::string& systemWhy) {
    return systemWhy.empty() ? "cannot wait for the line" : "cannot wait for the line: " + systemWhy;
}

std::string notDelivered(const std::string& writeFailure) {
    return "not delivered: a write of this job failed (" + writeFailure + ")";
}

std::string settingsRefused(const std::string& systemWhy) {
    return "the line refused its settings: " + systemWhy;
}

std::string settingsNotTaken(const std::string& mismatch) {
    return "the line did not take its settings: " + mismatch;
}

std::string cannotLock(const std::string& systemWhy) {
    return "cannot lock the line: " + systemWhy;
}

std::string cannotTellIfSent(const std::string& why) {
    return "cannot tell whether the line sent everything: " + why;
}

std::string cancelledUnsent(long queued) {
    return "cancelled while " + std::to_string(queued) + " bytes had not gone out; dropped";
}

std::string unsentAfter(long queued, int timeoutMillis) {
    return std::to_string(queued) + " bytes had not gone out after " + millis(timeoutMillis) +
           " without progress (write timeout); dropped";
}

std::string lastWriteNotTaken(int timeoutMillis) {
    return "the printer had not taken the last write after " + millis(timeoutMillis) + " (write timeout)";
}

std::string cannotWaitForPrinter(const std::string& systemWhy) {
    return "cannot wait for the printer: " + systemWhy;
}

std::string cannotFind(const std::string& host, const std::string& why) {
    return "cannot find the address of " + host + ": " + why;
}

std::string cannotFindWithin(const std::string& host, int timeoutMillis) {
    return "cannot find the address of " + host + " within " + millis(timeoutMillis);
}

std::string noAddress(const std::string& host) {
    return "no address of " + host + " can be connected to";
}

std::string noConnectionWithin(int timeoutMillis) {
    return "no connection within " + millis(timeoutMillis);
}

std::string cannotEndJob(const std::string& systemWhy) {
    return "cannot end the job: " + systemWhy;
}

std::string keptOpen(int timeoutMillis) {
    return "the printer kept the connection open for " + millis(timeoutMillis) + " after the end of the job";
}

std::string brokeBeforeConfirmed(const std::string& why) {
    return "the connection broke before the printer confirmed the job: " + why;
}

std::string closedBeforeEnd() {
    return "the printer closed the connection before the end of the job";
}

std::string unacknowledged(long bytes, int timeoutMillis) {
    return "the printer closed the connection, but " + std::to_string(bytes) +
           " bytes sent to it were not acknowledged within " + millis(timeoutMillis);
}

}  // namespace zt7310::line::reason
