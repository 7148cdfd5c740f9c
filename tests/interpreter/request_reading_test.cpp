// How a request's command and text are read: tokens after long fillers and gaps, a late
// failure in a long command, requests made from within a port's write, and '$' expansion
// against the rule written out byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_fixture.h"
#include "result.h"

namespace zt7310::testing {
namespace {

const std::string kBold = "\x1B\x45";
const std::string kNormal = "\x1B\x46";

class RequestReadingTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        setSlot(4, kBold);
        setSlot(5, kNormal);
        setSlot(6, hex("1B 20 30"));
        setCurrency(hex("A3 A4"));
    }
};

TEST_F(RequestReadingTest, KeywordsAreFoundAfterFillersAndGapsOfAnyLength) {
    for (std::size_t filler = 0; filler <= 140; filler += 7) {
        for (const std::string& gap : {std::string(" "), std::string(70, ' ')}) {
            SCOPED_TRACE("filler " + std::to_string(filler) + ", gap " + std::to_string(gap.size()));
            SetUp();
            const std::string command = std::string(filler, 'X') + gap + "BOLDFONT" + gap + "CPI" + gap + "12" + gap;
            ASSERT_EQ(run(command), kOk);
            EXPECT_EQ(toHex(port().writes), toHex(std::vector<std::string>{kBold, hex("1B 20 30 31 32")}));
        }
    }
}

TEST_F(RequestReadingTest, AFailureLateInALongCommandStopsItThere) {
    std::string bolds;
    for (int i = 0; i < 150; ++i) bolds += "BOLDFONT ";
    EXPECT_EQ(run(bolds + "CPI 12 NORMFONT CPI x NORMFONT", "A"), kBadArgument);
    std::vector<std::string> expected(150, kBold);
    expected.push_back(hex("1B 20 30 31 32"));
    expected.push_back(kNormal);
    EXPECT_EQ(port().writes, expected);
}

// A Java port may call the driver from within its write: the requests made there run
// whole, and the outer request goes on where it was.
TEST_F(RequestReadingTest, RequestsFromWithinAWriteLeaveTheOuterOneIntact) {
    std::vector<std::string> expected = {kBold};
    for (int n = 0; n < 64; ++n) {
        for (int i = 0; i < 3; ++i) expected.push_back(hex("1B 20 30") + std::to_string(n));
    }
    expected.insert(expected.end(), {kNormal, kBold, "out"});
    bool nested = false;
    port().afterWrite = [&nested] {
        if (nested) return;
        nested = true;
        for (int n = 0; n < 64; ++n) {
            const std::string cpi = "CPI " + std::to_string(n);
            EXPECT_EQ(run(cpi + " " + cpi + " " + cpi), kOk);
        }
    };
    ASSERT_EQ(run("BOLDFONT NORMFONT BOLDFONT", "out"), kOk);
    port().afterWrite = nullptr;
    EXPECT_EQ(toHex(port().writes), toHex(expected));
}

// The expanded text is built on the stack up to this size (text_output.cpp), on the heap
// above it.
constexpr std::size_t kStackOutputSize = 8192;

// Currency codes of every kind, '$' at both ends and in runs, and outputs one byte under,
// at and over the size that is built without the heap (the sanitizer stage would catch a
// write past the stack's room).
TEST_F(RequestReadingTest, TextsExpandByTheRuleForDollars) {
    const std::string longCode(kMaxSequenceLength, 'C');
    for (const std::string& currency : {hex("A3 A4"), std::string("$"), std::string("USD"), std::string(), longCode}) {
        const std::string dollar = currency == "$" ? hex("1C 2E 1B 5B 24 1C 26") : currency;
        struct Text {
            std::size_t length;
            std::vector<std::size_t> dollars;  // where the '$' stand; those past the end are left out
        };
        std::vector<Text> texts;
        for (std::size_t length : {1u, 2u, 130u, 1025u}) {
            const std::size_t middle = length / 2;
            const std::vector<std::size_t> patterns[] = {
                {}, {0}, {length - 1}, {0, middle, length - 1}, {middle, middle + 1, middle + 2}};
            for (const std::vector<std::size_t>& dollars : patterns) texts.push_back({length, dollars});
        }
        for (std::size_t output : {kStackOutputSize - 1, kStackOutputSize, kStackOutputSize + 1}) {
            // Each '$' grows by the code's length less one: the text is that much shorter.
            const std::size_t oneDollar = output + 1 - dollar.size();
            const std::size_t threeDollars = output + 3 - 3 * dollar.size();
            texts.push_back({oneDollar, {oneDollar - 1}});
            texts.push_back({threeDollars, {0, threeDollars / 2, threeDollars - 1}});
        }
        for (const Text& t : texts) {
            std::string text(t.length, 'a');
            for (std::size_t at : t.dollars) {
                if (at < t.length) text[at] = '$';
            }
            std::string expected;
            for (char byte : text) expected += byte == '$' ? dollar : std::string(1, byte);
            SCOPED_TRACE("currency of " + std::to_string(currency.size()) + " bytes, text of " +
                         std::to_string(t.length) + " with " + std::to_string(t.dollars.size()) + " '$', output of " +
                         std::to_string(expected.size()));
            SetUp();
            setCurrency(currency);
            ASSERT_EQ(run("", text), kOk);
            // An empty expansion is no write at all.
            const std::vector<std::string> writes =
                expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected};
            EXPECT_EQ(port().writes, writes);
            EXPECT_EQ(g_driver.column, static_cast<std::int16_t>(expected.size()));
        }
    }
    // Far beyond the stack's room: a page of nothing but '$', each the longest code.
    SetUp();
    setCurrency(longCode);
    ASSERT_EQ(run("", std::string(4096, '$')), kOk);
    ASSERT_EQ(port().writes.size(), 1u);
    EXPECT_EQ(port().writes[0].size(), 4096u * kMaxSequenceLength);
}

}  // namespace
}  // namespace zt7310::testing
