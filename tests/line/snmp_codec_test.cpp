// The SNMP codec: requests byte for byte as agents read them, and responses read from
// bytes written by hand, whole or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp_codec.h"

namespace zt7310::line::snmp {
namespace {

using Bytes = std::vector<unsigned char>;

// A response to request 7 in version 1, community "public": hrDeviceStatus.1 = 2,
// hrPrinterStatus.1 = -1 (two bytes), hrPrinterDetectedErrorState.1 = 40 00, and a name
// with parts above 127 and the largest 32-bit part bound to NULL.
const Bytes kReply = {
    0x30, 0x61, 0x02, 0x01, 0x00, 0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c',
    0xA2, 0x54, 0x02, 0x01, 0x07, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
    0x30, 0x49,
    0x30, 0x10, 0x06, 0x0B, 0x2B, 6, 1, 2, 1, 25, 3, 2, 1, 5, 1, 0x02, 0x01, 0x02,
    0x30, 0x11, 0x06, 0x0B, 0x2B, 6, 1, 2, 1, 25, 3, 5, 1, 1, 1, 0x02, 0x02, 0xFF, 0xFF,
    0x30, 0x11, 0x06, 0x0B, 0x2B, 6, 1, 2, 1, 25, 3, 5, 1, 2, 1, 0x04, 0x02, 0x40, 0x00,
    0x30, 0x0F, 0x06, 0x0B, 0x2B, 0x81, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x87, 0x68, 0x05, 0x05, 0x00,
};

// version and pdu keep their defaults, and the one name goes out bound to NULL. The whole encoded
// message must match, byte for byte.
TEST(SnmpCodec, AGetRequestIsTheBytesAgentsRead) {
    Request request;
    request.community = "public";
    request.id = 1;
    request.names = {{1, 3, 6, 1, 2, 1, 1, 5, 0}};
    const Bytes expected = {0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c', 0xA0, 0x19,
                            0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C, 0x06,
                            0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00, 0x05, 0x00};
    EXPECT_EQ(expected, encode(request));
}

TEST(SnmpCodec, RequestIdsVersionsAndLongMessagesAreEncodedInFull) {
    Request request;
    request.version = Version::v2c;
    request.pdu = kGetNext;
    // A 200-byte community pushes the message past 127 bytes. The outer sequence then needs the
    // long length form, 0x81 followed by one byte, as checked below.
    request.community = std::string(200, 'c');  // a length of two bytes
    request.id = 0x12345678;
    request.names = {{1, 3, 6, 1, 2, 1, 25, 3, 5, 1, 1}};
    const Bytes bytes = encode(request);
    // The message reads back as what was asked, whatever its PDU's tag.
    Response read;
    // decode also reads requests: an empty string means success. The PDU tag comes back unchanged,
    // and each name asked becomes a binding with a null value.
    ASSERT_EQ("", decode(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(Version::v2c, read.version);
    EXPECT_EQ(kGetNext, read.pdu);
    EXPECT_EQ(request.community, read.community);
    EXPECT_EQ(0x12345678, read.id);
    ASSERT_EQ(1u, read.bindings.size());
    EXPECT_EQ(request.names[0], read.bindings[0].name);
    EXPECT_EQ(Value::Kind::null, read.bindings[0].value.kind);
    EXPECT_EQ((Bytes{0x30, 0x81}), Bytes(bytes.begin(), bytes.begin() + 2));
    // A request id with its top bit set in a byte takes a leading zero.
    request.id = 0x80;
    const Bytes high = encode(request);
    ASSERT_EQ("", decode(high.data(), high.size(), &read));
    EXPECT_EQ(0x80, read.id);
}

TEST(SnmpCodec, AResponseIsReadWithItsValues) {
    Response read;
    // An empty reason means kReply was read whole, with nothing left over.
    ASSERT_EQ("", decode(kReply.data(), kReply.size(), &read));
    EXPECT_EQ(Version::v1, read.version);
    EXPECT_EQ("public", read.community);
    EXPECT_EQ(kResponse, read.pdu);
    EXPECT_EQ(7, read.id);
    ASSERT_EQ(4u, read.bindings.size());
    EXPECT_EQ("1.3.6.1.2.1.25.3.2.1.5.1", text(read.bindings[0].name));
    EXPECT_EQ(Value::Kind::integer, read.bindings[0].value.kind);
    EXPECT_EQ(2, read.bindings[0].value.number);
    // The two bytes FF FF extend their sign to -1.
    EXPECT_EQ(-1, read.bindings[1].value.number);
    EXPECT_EQ(Value::Kind::octets, read.bindings[2].value.kind);
    EXPECT_EQ((Bytes{0x40, 0x00}), read.bindings[2].value.bytes);
    // The last name's parts are 128, 4294967295 and 1000, which covers multi-byte parts up to the
    // largest 32-bit value.
    EXPECT_EQ("1.3.128.4294967295.1000.5", text(read.bindings[3].name));
    // isBelow holds only when the second name is a proper prefix of the first. Neither the name
    // itself nor a name from another branch counts as below.
    EXPECT_TRUE(isBelow(read.bindings[0].name, {1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 5}));
    EXPECT_FALSE(isBelow(read.bindings[0].name, read.bindings[0].name));
    EXPECT_FALSE(isBelow(read.bindings[0].name, {1, 3, 6, 1, 2, 1, 25, 3, 5}));
}

TEST(SnmpCodec, EveryCutOfAResponseIsRefused) {
    Response read;
    // Each length from 0 to size-1 cuts kReply short. Each cut must give a non-empty reason, never
    // a partial read that counts as success.
    for (std::size_t length = 0; length < kReply.size(); ++length) {
        EXPECT_NE("", decode(kReply.data(), length, &read)) << "cut at " << length;
    }
}

TEST(SnmpCodec, DamagedResponsesAreRefusedWithWhy) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* why;
    };
    const Bytes head = {0x02, 0x01, 0x00, 0x04, 0x01, 'p'};
    // Puts head (version 0, community "p") and rest inside an outer sequence with a one-byte
    // length. head plus rest must therefore stay under 128 bytes.
    auto message = [&](Bytes rest) {
        Bytes content = head;
        content.insert(content.end(), rest.begin(), rest.end());
        Bytes out = {0x30, static_cast<unsigned char>(content.size())};
        out.insert(out.end(), content.begin(), content.end());
        return out;
    };
    // Reasons are compared exactly. In "a name's part above 32 bits", 0x90 0x80 0x80 0x80 0x00
    // gives 16·2^28 = 2^32, one past 4294967295. In "a name cut in a part", the OID's last byte
    // 0x86 has its high bit set, which promises a byte that never comes.
    const Case cases[] = {
        {"not a sequence", {0x04, 0x00}, "the message has the wrong type"},
        {"bytes after it", {0x30, 0x00, 0x00}, "bytes follow the message"},
        {"an indefinite length", {0x30, 0x80, 0x00, 0x00}, "an indefinite length"},
        {"a five-byte length", {0x30, 0x85, 0, 0, 0, 0, 1}, "a length of more than four bytes"},
        {"a length past the end", {0x30, 0x84, 0x7F, 0xFF, 0xFF, 0xFF}, "a value runs past the end"},
        {"version 3", {0x30, 0x03, 0x02, 0x01, 0x03}, "version 3 is not 1 or 2c"},
        {"a nine-byte version", {0x30, 0x0B, 0x02, 0x09, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         "the version is not an integer of 1 to 8 bytes"},
        {"a multi-byte tag", message({0xBF, 0x01, 0x00}), "a multi-byte tag"},
        {"no PDU tag", message({0x30, 0x00}), "the PDU's tag is not a PDU's"},
        {"a request id of five bytes", message({0xA2, 0x07, 0x02, 0x05, 1, 0, 0, 0, 0}), "the request id is out of range"},
        {"an empty PDU", message({0xA2, 0x00}), "a value is cut short"},
        {"bindings that are not a sequence",
         message({0xA2, 0x0B, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x04, 0x00}),
         "the bindings has the wrong type"},
        {"a binding without a value",
         message({0xA2, 0x11, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x06, 0x30, 0x04, 0x06, 0x02,
                  0x2B, 0x06}),
         "a value is cut short"},
        {"a name cut in a part",
         message({0xA2, 0x13, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x08, 0x30, 0x06, 0x06, 0x02,
                  0x2B, 0x86, 0x05, 0x00}),
         "an object identifier is cut short"},
        {"a name's part above 32 bits",
         message({0xA2, 0x17, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0C, 0x30, 0x0A, 0x06, 0x06,
                  0x2B, 0x90, 0x80, 0x80, 0x80, 0x00, 0x05, 0x00}),
         "an object identifier's part is too large"},
        {"an empty INTEGER value",
         message({0xA2, 0x13, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x08, 0x30, 0x06, 0x06, 0x02,
                  0x2B, 0x06, 0x02, 0x00}),
         "an INTEGER value is not an integer of 1 to 8 bytes"},
    };
    for (const Case& c : cases) {
        // A fresh Response for each case, so nothing read in an earlier case carries over.
        Response read;
        EXPECT_EQ(c.why, decode(c.bytes.data(), c.bytes.size(), &read)) << c.what;
    }
}

}  // namespace
}  // namespace zt7310::line::snmp
