// The interpreter's tables, which the tool reads to describe the driver, held against what
// the interpreter does: the slots each keyword sends, and the results of requests.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "interpreter.h"
#include "keywords.h"

namespace zt7310::testing {
namespace {

// Two bytes that no fixed sequence, digit, space or argument byte can make: FE, then 80 + slot.
std::string marker(int slot) {
    return std::string{'\xFE', static_cast<char>(0x80 + slot)};
}

// The slots whose markers the request wrote.
std::set<int> slotsSent() {
    std::set<int> sent;
    const std::string written = allWritten();
    for (int slot = 0; slot < kLoadedSlots; ++slot) {
        if (written.find(marker(slot)) != std::string::npos) sent.insert(slot);
    }
    return sent;
}

class TablesTest : public DriverTest {};

// Where a keyword runs: at the top of a page without paging, and on the last line of a
// two-line page, so that feeds eject and rows lie beyond the page.
const std::vector<std::string> kPositions = {"", "PAGELEN 2 ABSROW 2"};
// Arguments within every range, beyond the page, 0, and a wrapped -1.
const std::vector<std::string> kArguments = {"0", "1", "5", "70", "200", "4294967295"};

TEST_F(TablesTest, EachKeywordSendsTheSlotsItsEntryNames) {
    for (const KeywordEntry& keyword : kKeywords) {
        SCOPED_TRACE(std::string(keyword.name));
        std::set<int> sent;
        for (const std::string& position : kPositions) {
            for (const std::string& argument : keyword.takesArgument ? kArguments : std::vector<std::string>{""}) {
                SetUp();
                for (int slot = 0; slot < kLoadedSlots; ++slot) setSlot(slot, marker(slot));
                ASSERT_EQ(run(position), kOk);
                resetPort();
                run(std::string(keyword.name) + " " + argument);
                const std::set<int> slots = slotsSent();
                sent.insert(slots.begin(), slots.end());
            }
        }
        std::set<int> named;
        for (const SlotSend& send : keyword.sends) {
            if (send.slot != kNoSlot) named.insert(send.slot);
        }
        EXPECT_EQ(sent, named);
    }
}

struct ResultCase {
    std::string command;
    std::vector<int> statusAnswers;
    int result;
};

// A request for each result of the table, which has words for each.
TEST_F(TablesTest, EveryResultInTheTableIsOneARequestGives) {
    const std::vector<ResultCase> cases = {
        {"CR LF", {}, kOk},
        {"INIT", {-1}, kStatusFailed},
        {"CR CPI", {}, kMissingArgument},
        {"ABSROW x", {}, kBadArgument},
    };
    ASSERT_EQ(std::size(kRequestResults), cases.size());
    for (const ResultCase& request : cases) {
        SCOPED_TRACE(request.command);
        SetUp();
        port().statusAnswers.assign(request.statusAnswers.begin(), request.statusAnswers.end());
        EXPECT_EQ(run(request.command), request.result);
        const ResultMeaning* found = nullptr;
        for (const ResultMeaning& row : kRequestResults) {
            if (row.result == request.result) found = &row;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_NE(std::string(found->meaning), "");
    }
}

}  // namespace
}  // namespace zt7310::testing
