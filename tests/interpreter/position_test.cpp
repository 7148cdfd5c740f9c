/*
 * Tests the keywords that move the print head: each case sets line, column and page length in
 * g_driver, runs one command and checks the port writes and the three counters. PositionTest puts
 * CR, LF and FF in slots 0 to 2, so forward moves show as 0D, 0A and 0C. Reverse feeds appear as
 * 8A 00 framed by 1B 76 and 1B 66. The counters are 16-bit, and numeric arguments wrap as 32-bit
 * values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_fixture.h"
#include "result.h"

namespace zt7310::testing {
namespace {

class PositionTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        setSlot(0, hex("0D"));
        setSlot(1, hex("0A"));
        setSlot(2, hex("0C"));
    }
};

struct Position {
    int line;
    int column;
    int pageLength;
    bool operator==(const Position& other) const {
        return line == other.line && column == other.column && pageLength == other.pageLength;
    }
};

void PrintTo(const Position& p, std::ostream* os) {
    *os << "line " << p.line << ", column " << p.column << ", page " << p.pageLength;
}

Position current() { return {g_driver.line, g_driver.column, g_driver.pageLength}; }

// The narrowing casts match the 16-bit width of the counters.
void place(const Position& p) {
    g_driver.line = static_cast<std::int16_t>(p.line);
    g_driver.column = static_cast<std::int16_t>(p.column);
    g_driver.pageLength = static_cast<std::int16_t>(p.pageLength);
}

struct MoveCase {
    const char* command;
    Position before;
    std::vector<std::string> writes;  // hex, one element per write call
    Position after;
    int result;
};

TEST_F(PositionTest, KeywordsMoveTheHeadAndTheCounters) {
    const std::vector<MoveCase> cases = {
        {"CR", {2, 7, 0}, {"0D"}, {2, 0, 0}, kOk},
        {"ABSROW 3", {0, 5, 0}, {"0D", "0A", "0A"}, {2, 0, 0}, kOk},
        {"ABSROW 1", {2, 0, 0}, {"1B 76", "0D", "8A 00", "8A 00", "1B 66"}, {0, 0, 0}, kOk},
        {"ABSROW 1", {0, 4, 0}, {}, {0, 4, 0}, kOk},
        {"ABSROW 0", {0, 4, 0}, {"1B 76", "0D", "8A 00", "1B 66"}, {-1, 0, 0}, kOk},
        {"ABSROW 7", {3, 4, 5}, {"0C", "0D", "0A"}, {1, 0, 5}, kOk},
        {"ABSROW 4", {3, 9, 5}, {}, {3, 9, 5}, kOk},
        {"ABSROW 5", {0, 0, 5}, {"0D", "0A", "0A", "0A", "0A"}, {4, 0, 5}, kOk},
        {"ABSROW 6", {0, 3, 5}, {"0C"}, {0, 0, 5}, kOk},
        // One eject only: a target beyond two pages stays beyond the new page.
        {"ABSROW 12", {0, 0, 5}, {"0C", "0D", "0A", "0A", "0A", "0A", "0A", "0A"}, {6, 0, 5}, kOk},
        // A wrapped negative target counts as beyond the page, then feeds back up.
        {"ABSROW 4294967295", {0, 0, 5}, {"0C", "1B 76", "0D", "8A 00", "8A 00", "8A 00", "8A 00", "8A 00",
                                          "8A 00", "8A 00", "1B 66"}, {-7, 0, 5}, kOk},
        {"LF", {4, 6, 5}, {"0C"}, {0, 0, 5}, kOk},
        {"FF", {2, 6, 5}, {"0A"}, {2, 0, 5}, kOk},
        {"LF LF LF", {0, 0, 5}, {"0A", "0A", "0A"}, {0, 0, 5}, kOk},
        {"FF", {40, 1, 0}, {"0A"}, {40, 0, 0}, kOk},
        {"PAGELEN 0 LF FF", {0, 1, 0}, {"0C", "0C"}, {0, 0, 1}, kOk},
        {"PAGELEN 500", {0, 0, 0}, {}, {0, 0, 127}, kOk},
        {"PAGELEN 4294967295", {0, 0, 0}, {}, {0, 0, 127}, kOk},
        {"PAGELEN 66", {0, 0, 0}, {}, {0, 0, 66}, kOk},
        {"ABSCOL 10", {0, 4, 0}, {"20 20 20 20 20"}, {0, 9, 0}, kOk},
        {"ABSCOL 3", {0, 4, 0}, {}, {0, 4, 0}, kOk},
        {"ABSCOL 2147483648", {0, 4, 0}, {}, {0, 4, 0}, kBadArgument},
        {"RLTROW 0", {1, 3, 0}, {}, {1, 3, 0}, kOk},
        {"RLTROW 2", {1, 3, 0}, {"0D", "0A", "0A"}, {1, 0, 0}, kOk},
        {"TOPMARGIN 69 CR", {0, 3, 0}, {}, {0, 3, 0}, kBadArgument},
        {"TOPMARGIN 70 CR", {0, 3, 0}, {"0D"}, {0, 0, 0}, kOk},
        {"TOPMARGIN 999", {0, 3, 0}, {}, {0, 3, 0}, kOk},
        {"TOPMARGIN 1000", {0, 3, 0}, {}, {0, 3, 0}, kBadArgument},
        {"RLTCOL 12 CR", {0, 3, 0}, {"0D"}, {0, 0, 0}, kOk},
        {"ABSROW", {0, 3, 0}, {}, {0, 3, 0}, kMissingArgument},
        {"ABSCOL x1", {0, 3, 0}, {}, {0, 3, 0}, kBadArgument},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.command);
        SetUp();
        place(c.before);
        EXPECT_EQ(run(c.command), c.result);
        std::vector<std::string> expected;
        for (const std::string& write : c.writes) expected.push_back(toHex(hex(write)));
        EXPECT_EQ(toHex(port().writes), expected);
        EXPECT_EQ(current(), c.after);
        EXPECT_EQ(port().closes, 0);
    }
}

TEST_F(PositionTest, AbsColSendsAtMost204Spaces) {
    // Whatever the column, even a negative one, ABSCOL 999 sends 204 spaces and adds 204 to the
    // column: -32768 + 204 = -32564.
    for (int column : {0, -1, -30000, -32768}) {
        SCOPED_TRACE(column);
        SetUp();
        g_driver.column = static_cast<std::int16_t>(column);
        ASSERT_EQ(run("ABSCOL 999"), kOk);
        ASSERT_EQ(port().writes.size(), 1u);
        EXPECT_EQ(port().writes[0], std::string(204, ' '));
        EXPECT_EQ(g_driver.column, static_cast<std::int16_t>(column + 204));
    }
}

TEST_F(PositionTest, FeedsAreBoundedToTheLineCounterRange) {
    struct Case {
        const char* command;
        bool reverse;
    };
    // 4294934528 is 2^32 - 32768. In every case, the feed stops after 32767 lines, the largest
    // count the 16-bit line counter holds.
    const std::vector<Case> cases = {
        {"RLTROW 2147483647", false},
        {"RLTROW 2147483648", true},   // wraps to the one count without a positive twin
        {"RLTROW 4294934528", true},   // -32768
        {"ABSROW 2147483647", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetUp();
        ASSERT_EQ(run(c.command), kOk);
        const std::vector<std::string>& writes = port().writes;
        const std::size_t framing = c.reverse ? 3 : 1;  // 1B 76 and 1B 66 around reverse lines, one CR
        ASSERT_EQ(writes.size(), 32767u + framing);
        // A reverse feed is written as 1B 76, 0D and then 8A 00 lines; a forward feed is written
        // as 0D and then 0A lines.
        EXPECT_EQ(toHex(writes[framing - (c.reverse ? 2 : 1)]), "0D");
        EXPECT_EQ(toHex(writes[framing]), c.reverse ? "8A 00" : "0A");
    }
}

TEST_F(PositionTest, RltColClosesThePortOnlyOnABadArgument) {
    struct Case {
        const char* command;
        int result;
        int closes;
    };
    // A missing or bad argument closes the port once, but the result stays the argument error
    // rather than the close answer of -9.
    for (const Case& c : {Case{"RLTCOL", kMissingArgument, 1}, Case{"RLTCOL 1-", kBadArgument, 1},
                          Case{"RLTCOL 5", kOk, 0}}) {
        SCOPED_TRACE(c.command);
        SetUp();
        port().closeAnswer = -9;  // the close answer is not what RLTCOL reports
        EXPECT_EQ(run(c.command, "A"), c.result);
        EXPECT_EQ(port().closes, c.closes);
    }
}

TEST_F(PositionTest, CountersCarryFromOneRequestToTheNext) {
    ASSERT_EQ(run("PAGELEN 5 ABSROW 3", "AB"), kOk);
    EXPECT_EQ(current(), (Position{2, 2, 5}));
    ASSERT_EQ(run("ABSCOL 6", "C"), kOk);
    EXPECT_EQ(current(), (Position{2, 6, 5}));
    ASSERT_EQ(run("ABSROW 5 LF", ""), kOk);
    EXPECT_EQ(toHex(port().writes), (std::vector<std::string>{"0D", "0A", "0A", "41 42", "20 20 20", "43",
                                                              "0D", "0A", "0A", "0C"}));
    EXPECT_EQ(current(), (Position{0, 0, 5}));
}

TEST_F(PositionTest, AThrowingPortStopsAFeed) {
    // The third port call is the second LF of RLTROW 100. It throws, so the rest of the feed and
    // the text are never sent.
    port().throwOnCall = 3;
    EXPECT_EQ(run("RLTROW 100", "A"), kPortException);
    EXPECT_EQ(port().writes.size(), 3u);
}

}  // namespace
}  // namespace zt7310::testing
