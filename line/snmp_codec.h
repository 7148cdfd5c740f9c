// The few SNMP messages a line asks a network printer's agent: GET and GETNEXT requests
// (version 1 or 2c, a community) and their responses, in the BER encoding. Reading takes
// any bytes a network may bring: whatever does not decode is refused with why, never read
// past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plain_allocator.h"

namespace zt7310::line::snmp {

using Oid = PlainVector<std::uint32_t>;

// The message's version field: 0 for version 1, 1 for 2c.
enum class Version { v1 = 0, v2c = 1 };

// The PDUs' tags.
constexpr unsigned char kGet = 0xA0;
constexpr unsigned char kGetNext = 0xA1;
constexpr unsigned char kResponse = 0xA2;

struct Request {
    Version version = Version::v1;
    std::string community = "public";
    unsigned char pdu = kGet;
    std::int32_t id = 0;
    PlainVector<Oid> names;
};

struct Value {
    enum class Kind {
        integer,         // INTEGER: number
        octets,          // OCTET STRING: bytes
        null,            // NULL (a request's value)
        oid,             // OBJECT IDENTIFIER: name
        noSuchObject,    // version 2c exceptions
        noSuchInstance,
        endOfMibView,
        other,           // any other type: tag and bytes
    };
    Kind kind = Kind::null;
    unsigned char tag = 0x05;
    std::int64_t number = 0;
    std::vector<unsigned char> bytes;
    Oid name;
};

struct Binding {
    Oid name;
    Value value;
};

struct Response {
    Version version = Version::v1;
    std::string community;
    unsigned char pdu = kResponse;
    std::int32_t id = 0;
    int errorStatus = 0;
    int errorIndex = 0;
    PlainVector<Binding> bindings;
};

// The request as sent: each name bound to NULL.
std::vector<unsigned char> encode(const Request& request);

// Empty when the bytes are one whole message of version 1 or 2c with a PDU of the
// request's form (whatever its tag), else why not.
std::string decode(const unsigned char* bytes, std::size_t length, Response* response);

// "1.3.6.1.2.1.25.3.5.1.1.1".
std::string text(const Oid& oid);

// Whether name lies below prefix (prefix itself is not below it).
bool isBelow(const Oid& name, const Oid& prefix);

}  // namespace zt7310::line::snmp
