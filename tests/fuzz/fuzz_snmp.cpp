// Reading an SNMP message from any bytes a network may bring: it is read whole or refused,
// never past its end; a message read back as a request encodes to bytes that read back
// the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "snmp_codec.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that the address sanitizer catches a read past it.
    const std::vector<unsigned char> bytes(data, data + size);
    zt7310::line::snmp::Response read;
    if (!zt7310::line::snmp::decode(bytes.data(), bytes.size(), &read).empty()) return 0;

    zt7310::line::snmp::Request request;
    request.version = read.version;
    request.community = read.community;
    request.pdu = read.pdu;
    request.id = read.id;
    for (const auto& binding : read.bindings) request.names.push_back(binding.name);
    const std::vector<unsigned char> again = zt7310::line::snmp::encode(request);
    zt7310::line::snmp::Response back;
    check(zt7310::line::snmp::decode(again.data(), again.size(), &back).empty());
    check(back.version == request.version && back.community == request.community && back.pdu == request.pdu &&
          back.id == request.id && back.bindings.size() == request.names.size());
    for (std::size_t i = 0; i < request.names.size(); ++i) check(back.bindings[i].name == request.names[i]);
    return 0;
}
