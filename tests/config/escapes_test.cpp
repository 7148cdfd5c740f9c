// Decoding values: every escape of the table, escapes cut short by the end of the
// value, skipped positions, and the 127-byte limit of a slot.
#include <cstring>
#include <memory>
#include <string>

#include "config_fixture.h"
#include "escapes.h"

namespace zt7310::testing {
namespace {

// Heap-allocated on its own, so that the address sanitizer sees any write past it.
struct Slot {
    unsigned char bytes[kSequenceSize];
};

// A skipped position keeps what the destination held; the marker makes it visible.
constexpr unsigned char kMarker = 0xEE;

// Decodes into a slot filled with the marker; returns the bytes before the
// terminating 00 written at position length.
std::string decode(const std::string& value, std::size_t length) {
    auto slot = std::make_unique<Slot>();
    std::memset(slot->bytes, kMarker, sizeof slot->bytes);
    decodeEscapes(reinterpret_cast<const unsigned char*>(value.c_str()), slot->bytes);
    EXPECT_LT(length, static_cast<std::size_t>(kSequenceSize));
    EXPECT_EQ(slot->bytes[length], 0) << "no terminating 00 at " << length;
    return std::string(reinterpret_cast<const char*>(slot->bytes), length);
}

struct DecodeCase {
    std::string value;
    std::string bytes;  // hex; EE marks a skipped position
};

TEST(DecodeEscapesTest, DecodesEveryEscape) {
    const DecodeCase cases[] = {
        {"plain", "70 6C 61 69 6E"},
        {"", ""},
        {"\xA3\xA4", "A3 A4"},
        {"\\\"", "22"},
        {"\\\\", "5C"},
        {"\\\\n", "5C 6E"},
        {"\\b\\n\\r\\t", "08 0A 0D 09"},
        {"\\0033E", "1B 45"},
        {"\\0033@", "1B 40"},
        {"\\033@", "1B"},
        {"\\0033\\0033", "1B 1B"},
        {"\\0400", "00"},
        {"\\0777", "FF"},
        {"\\0389", "03"},
        {"\\0128", "0A"},
        {"\\0x123", "00 33"},
        {"\\x1BE", "1B 45"},
        {"\\x1b2", "1B 32"},
        {"\\X4a", "4A"},
        {"\\xff", "FF"},
        {"\\x1G", "01"},
        {"\\xG1", "00"},
        {"\\x 5", "00"},
        {"\\x-1", "00"},
        {"\\q1", "EE 31"},
        {"\\1", "EE"},
        {"\\9A", "EE 41"},
        {"\\X", "00"},
        {"\\e\\a", "EE EE"},
        {"\\\xA3", "EE"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE("value: " + c.value);
        const std::string expected = hex(c.bytes);
        EXPECT_EQ(toHex(decode(c.value, expected.size())), toHex(expected));
    }
}

TEST(DecodeEscapesTest, StopsAnEscapeAtTheEndOfTheValue) {
    const DecodeCase cases[] = {
        {"\\", "EE"},
        {"AB\\", "41 42 EE"},
        {"\\0", "00"},
        {"\\01", "01"},
        {"\\012", "0A"},
        {"\\x", "00"},
        {"\\x4", "04"},
        {"A\\x", "41 00"},
        {"\\x\\n", "00"},
        {"\\0\\n", "00"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE("value: " + c.value);
        const std::string expected = hex(c.bytes);
        EXPECT_EQ(toHex(decode(c.value, expected.size())), toHex(expected));
    }
}

TEST(DecodeEscapesTest, CutsASequenceAt127Bytes) {
    struct CutCase {
        const char* what;
        std::string value;
        std::string bytes;
    };
    const CutCase cases[] = {
        {"plain bytes", std::string(1021, 'A'), std::string(127, 'A')},
        {"exactly 127", std::string(127, 'A'), std::string(127, 'A')},
        {"escapes past the end", std::string(126, 'A') + "\\x1B\\x1B\\x1B", std::string(126, 'A') + "\x1B"},
        {"octal escapes", [] {
             std::string value;
             for (int i = 0; i < 200; ++i) value += "\\0101";
             return value;
         }(), std::string(127, 'A')},
        {"skipped positions past the end", std::string(120, 'A') + std::string(40, '\\') + "\\q\\q\\q",
         std::string(120, 'A') + std::string(7, '\\')},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode(c.value, c.bytes.size()), c.bytes);
    }
}

TEST(DecodeEscapesTest, ASkippedPositionAtTheEndKeepsItsByte) {
    // 127 skipped positions: every byte but the last is left as it was.
    std::string value;
    for (int i = 0; i < 300; ++i) value += "\\q";
    EXPECT_EQ(decode(value, 127), std::string(127, static_cast<char>(kMarker)));
}

}  // namespace
}  // namespace zt7310::testing
