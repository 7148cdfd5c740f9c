/*
 * Asks a network printer's SNMP agent for the printer's device status, printer status and detected
 * error state, one UDP request and reply per question. ask connects by resolving the host through
 * a polled Lookup, then finds the printer's row index with GETNEXT while that index is still
 * unknown. It then GETs the three columns at that row and closes the socket whether or not the
 * questions succeeded. question sends one request and keeps reading datagrams until the matching
 * reply or the deadline. nextId_ and index_ carry over from one ask to the next.
 */
#include "snmp_status.h"

#include <chrono>
#include <utility>

#include "tcp_device.h"

namespace zt7310::line {

namespace {

// How often the wait for the resolver looks again.
constexpr int kPollMillis = 10;

// The hrDeviceStatus, hrPrinterStatus and hrPrinterDetectedErrorState columns; row appends the
// printer's index to name one cell.
const snmp::Oid kDeviceStatus{1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 5};
const snmp::Oid kPrinterStatus{1, 3, 6, 1, 2, 1, 25, 3, 5, 1, 1};
const snmp::Oid kPrinterErrors{1, 3, 6, 1, 2, 1, 25, 3, 5, 1, 2};

snmp::Oid row(const snmp::Oid& column, std::uint32_t index) {
    snmp::Oid name = column;
    name.push_back(index);
    return name;
}

std::string millis(int value) {
    return std::to_string(value) + " ms";
}

}  // namespace

SnmpStatus::SnmpStatus(std::unique_ptr<DatagramSystem> system, std::string host, SnmpSettings settings)
    : system_(std::move(system)), host_(std::move(host)), settings_(std::move(settings)) {
    // Replies to an earlier line's questions must not pass for this one's.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock's ticks, shifted right by four and masked to 30 bits, plus one, give a first id
    // from 1 to 0x40000000. Ids therefore start positive and vary between instances.
    nextId_ = static_cast<std::int32_t>((static_cast<unsigned long long>(ticks) >> 4) & 0x3FFFFFFF) + 1;
}

std::string SnmpStatus::connect(Waiter& waiter, std::string* agent) {
    // A bracketed literal such as [::1] is stripped to ::1 for the resolver; the size check leaves
    // [] as it stands.
    const bool bracketed = host_.size() > 2 && host_.front() == '[' && host_.back() == ']';
    const std::string host = bracketed ? host_.substr(1, host_.size() - 2) : host_;
    *agent = host_ + ":" + std::to_string(settings_.port);
    const std::unique_ptr<Lookup> lookup = system_->lookUp(host, settings_.port);
    const Deadline deadline(kSnmpQuestionMillis, waiter.clock());
    Addresses addresses;
    for (;;) {
        std::string why;
        if (lookup->done(&addresses, &why)) {
            if (!why.empty()) return "cannot find " + host + ": " + why;
            if (addresses.empty()) return "no address for " + host;
            break;
        }
        // Polls the lookup every kPollMillis under one deadline for the whole resolution; only a
        // ready wake loops back to ask the lookup again.
        switch (waiter.pause(kPollMillis, deadline)) {
            case Waiter::Wake::ready: continue;
            case Waiter::Wake::interrupted: return "cancelled";
            case Waiter::Wake::timedOut: return "cannot find " + host + " within " + millis(kSnmpQuestionMillis);
            case Waiter::Wake::failed: return "cannot wait for the resolver";
        }
    }
    // Only the first resolved address is tried.
    const Address& first = *addresses.begin();
    *agent = system_->describe(first);
    return system_->connect(first);
}

std::string SnmpStatus::question(unsigned char pdu, const PlainVector<snmp::Oid>& names, snmp::Response* response) {
    snmp::Request request;
    request.version = snmp::Version::v1;
    request.community = settings_.community;
    request.pdu = pdu;
    request.id = nextId_;
    // Wraps from the largest int32 back to 1, so an id is never zero or negative.
    nextId_ = nextId_ == 0x7FFFFFFF ? 1 : nextId_ + 1;
    request.names = names;
    std::string why = system_->send(snmp::encode(request));
    if (!why.empty()) return "cannot send to the agent: " + why;
    const Deadline deadline(kSnmpQuestionMillis);
    std::string passedOver;
    for (;;) {
        std::vector<unsigned char> bytes;
        // A datagram that cannot be read or carries another id is noted, only the latest kept, and
        // the wait goes on under the same deadline. Any wake other than ready or failed ends the
        // question with no answer.
        switch (system_->receive(deadline, &bytes, &why)) {
            case Waiter::Wake::ready: break;
            case Waiter::Wake::failed: return "the agent cannot be reached: " + why;
            default:
                return "no answer within " + millis(kSnmpQuestionMillis) +
                       (passedOver.empty() ? std::string() : " (passed over: " + passedOver + ")");
        }
        why = snmp::decode(bytes.data(), bytes.size(), response);
        if (!why.empty()) {
            passedOver = "a reply that cannot be read: " + why;
        } else if (response->id != request.id) {
            passedOver = "a reply to request " + std::to_string(response->id) + ", not " + std::to_string(request.id);
        } else if (response->pdu != snmp::kResponse) {
            return "the agent's reply is not a response";
        } else if (response->errorStatus != 0) {
            return "the agent answered error " + std::to_string(response->errorStatus);
        } else if (response->bindings.size() != names.size()) {
            return "the agent answered " + std::to_string(response->bindings.size()) + " values for " +
                   std::to_string(names.size());
        } else {
            return {};
        }
    }
}

std::uint32_t SnmpStatus::printerIndex() {
    return index_ == 0 ? 1 : index_;
}

PrinterMibState SnmpStatus::ask(Waiter& waiter) {
    PrinterMibState state;
    std::string why = connect(waiter, &state.agent);
    if (why.empty() && index_ == 0) {
        // The first printer the agent lists; an agent that lists none has it at 1.
        snmp::Response next;
        // The GETNEXT answer counts only when its name is exactly one part below hrPrinterStatus
        // and that part is not 0. Any other name, such as one from the next column, sets the index
        // to 1. A failed GETNEXT leaves index_ at 0, so the next ask tries again.
        why = question(snmp::kGetNext, {kPrinterStatus}, &next);
        if (why.empty()) {
            const snmp::Oid& name = next.bindings[0].name;
            index_ = snmp::isBelow(name, kPrinterStatus) && name.size() == kPrinterStatus.size() + 1 &&
                             name.back() != 0
                         ? name.back()
                         : 1;
        }
    }
    snmp::Response response;
    const std::uint32_t index = printerIndex();
    if (why.empty()) {
        why = question(snmp::kGet, {row(kDeviceStatus, index), row(kPrinterStatus, index), row(kPrinterErrors, index)},
                       &response);
    }
    // Closed on every path, success or failure, before the answer is judged.
    system_->close();
    if (!why.empty()) {
        state.why = why;
        return state;
    }
    const snmp::Value& device = response.bindings[0].value;
    const snmp::Value& printer = response.bindings[1].value;
    const snmp::Value& errors = response.bindings[2].value;
    // The agent must echo the three names asked, in order, before any of its values is used.
    if (response.bindings[0].name != row(kDeviceStatus, index) || response.bindings[1].name != row(kPrinterStatus, index) ||
        response.bindings[2].name != row(kPrinterErrors, index)) {
        state.why = "the agent answered other names than asked";
    } else if (device.kind != snmp::Value::Kind::integer || printer.kind != snmp::Value::Kind::integer) {
        state.why = "the agent's device or printer status is not an INTEGER";
    } else if (errors.kind != snmp::Value::Kind::octets) {
        state.why = "the agent's detected error state is not an OCTET STRING";
    } else {
        state.known = true;
        state.deviceStatus = static_cast<int>(device.number);
        state.printerStatus = static_cast<int>(printer.number);
        state.errors = errors.bytes;
    }
    return state;
}

}  // namespace zt7310::line
