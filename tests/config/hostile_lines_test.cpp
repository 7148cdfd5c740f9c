// Lines no one would write on purpose: very long, only '=', only escapes, a final
// backslash, 00 bytes, random bytes. Built to run under the address sanitizer too:
// nothing may be read or written past a line, a value or a slot.
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "config.h"
#include "config_fixture.h"
#include "driver_state.h"
#include "escapes.h"

namespace zt7310::testing {
namespace {

using namespace std::string_literals;

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

int load(const std::string& section) {
    return loadSequences(reinterpret_cast<const unsigned char*>(section.c_str()));
}

class HostileLinesTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        fillDriverWithMarkers();
        slot35_ = slotBytes(35);
    }

    // Every slot ends within its buffer; what a load never fills is untouched.
    void expectDriverIntact() {
        for (int slot = 0; slot < kLoadedSlots; ++slot) {
            EXPECT_LT(strnlen(reinterpret_cast<const char*>(g_driver.sequences[slot]), kSequenceSize),
                      static_cast<std::size_t>(kSequenceSize))
                << "slot " << slot;
        }
        EXPECT_LT(strnlen(reinterpret_cast<const char*>(g_driver.currency), kSequenceSize),
                  static_cast<std::size_t>(kSequenceSize));
        EXPECT_EQ(slotBytes(35), slot35_);
        EXPECT_EQ(g_driver.line, 11);
        EXPECT_EQ(g_driver.column, 22);
        EXPECT_EQ(g_driver.pageLength, 33);
    }

private:
    std::string slot35_;
};

struct HostileCase {
    const char* what;
    std::string line;
    std::optional<std::string> carriageReturn;  // slot 0 afterwards, when it is certain
    bool sectionGoesOn;                          // the bold line after it is still read
};

TEST_F(HostileLinesTest, LoadsAroundHostileLines) {
    // The section starts with a carriage return of 0D; a hostile value for the same key
    // keeps that byte where it only skips positions.
    const std::string cr = gbk("回车") + "=";
    const HostileCase cases[] = {
        {"very long value", cr + std::string(5000, 'A'), std::string(127, 'A'), true},
        {"very long line of '='", std::string(5000, '='), "\r", true},
        {"very long key", std::string(5000, 'K'), "\r", true},
        {"only '='", "=", "\r", true},
        {"only backslashes", cr + std::string(3001, '\\'), std::string(127, '\\'), true},
        {"only hexadecimal escape starters", cr + repeat("\\x", 2000), "", true},
        {"only octal escape starters", cr + repeat("\\0", 2000), std::nullopt, true},
        {"only skipped positions", cr + repeat("\\q", 2000), "\r", true},
        {"escapes split between pieces", cr + std::string(1016, 'A') + "\\0033" + repeat("\\x1B", 300),
         std::string(127, 'A'), true},
        {"final backslash", cr + "\\", "\r", true},
        {"final octal escape", cr + "\\0", "", true},
        {"final hexadecimal escape", cr + "\\x", "", true},
        {"00 bytes in a value", cr + "A\0\0\\x1B"s, "A", true},
        {"00 byte right after a backslash", cr + "A\\\0x1B"s, "A", true},
        {"00 bytes starting a line", "\0\0"s + cr + "B", "\r", false},
        {"00 bytes longer than a read", std::string(3000, '\0'), "\r", false},
        {"CR bytes longer than a read", std::string(3000, '\r'), "\r", false},
        {"bytes above 7F", std::string(3000, '\xFF'), "\r", true},
        {"'=' and backslashes", repeat("=\\", 2000), "\r", true},
        {"brackets", std::string(3000, '['), "\r", false},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfig("[P]\n" + gbk("回车=\\r") + "\n" + c.line + "\n" + gbk("黑体=\\x1BE") + "\n");
        fillDriverWithMarkers();
        ASSERT_EQ(load("P"), 0);
        if (c.carriageReturn) {
            EXPECT_EQ(toHex(slotBytes(0)), toHex(*c.carriageReturn));
        }
        EXPECT_EQ(toHex(slotBytes(4)), c.sectionGoesOn ? "1B 45" : "");
        expectDriverIntact();
    }
}

// Bytes that mean something to the reader or the decoder, and some that do not.
std::string randomLine(std::mt19937& random, const std::string& key) {
    static const std::string kAlphabet = "\\\\\\===[];\r\n0x1bXq7A \xA3\xA4\xFF"s + '\0';
    std::uniform_int_distribution<int> length(0, 3000);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string line = random() % 2 == 0 ? key : "";
    for (int n = length(random); n > 0; --n) line += kAlphabet[pick(random)];
    return line;
}

TEST_F(HostileLinesTest, SurvivesRandomSections) {
    std::mt19937 random(7310);
    const std::string keys[] = {gbk("回车="), gbk("水平压缩="), gbk("货币符号编码="), "=", ""};
    for (int round = 0; round < 200; ++round) {
        // One known key, so that the section is the driver's whatever the random lines hold.
        std::string file = "[P]\n" + gbk("换行=\\n") + "\n";
        for (int line = 0; line < 8; ++line) file += randomLine(random, keys[random() % std::size(keys)]) + "\n";
        writeConfig(file);
        fillDriverWithMarkers();
        ASSERT_EQ(load("P"), 0) << "round " << round;
        expectDriverIntact();
    }
}

// Heap-allocated on its own, so that the address sanitizer sees any write past it.
struct Slot {
    unsigned char bytes[kSequenceSize];
};

TEST(HostileValuesTest, DecodingRandomValuesStaysInsideTheSlot) {
    std::mt19937 random(1023);
    const std::string alphabet = "\\\\\\\\0123456789xXabfnrtq\"\xA3=";
    std::uniform_int_distribution<int> length(0, 1021);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 2000; ++round) {
        // Exactly as long as its bytes, so reading past its end is caught.
        const int size = length(random);
        auto value = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size) + 1);
        for (int i = 0; i < size; ++i) value[i] = static_cast<unsigned char>(alphabet[pick(random)]);
        value[size] = 0;
        auto slot = std::make_unique<Slot>();
        std::memset(slot->bytes, 0xEE, sizeof slot->bytes);
        decodeEscapes(value.get(), slot->bytes);
        EXPECT_NE(std::memchr(slot->bytes, 0, sizeof slot->bytes), nullptr) << "round " << round;
    }
}

}  // namespace
}  // namespace zt7310::testing
