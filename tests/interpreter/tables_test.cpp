// The interpreter's tables, which the tool reads to describe the driver, held against what
// the interpreter does: the slots each keyword sends, and the results of requests.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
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

// Runs the keyword in every position with every argument, each slot holding its marker;
// after each run, check(arguments) sees the port and the driver state.
template <typename Check>
void runEverywhere(const KeywordEntry& keyword, Check check) {
    for (const std::string& position : kPositions) {
        for (const std::string& argument : keyword.argument.taken ? kArguments : std::vector<std::string>{""}) {
            g_driver = DriverState{};
            resetPort();
            for (int slot = 0; slot < kLoadedSlots; ++slot) setSlot(slot, marker(slot));
            ASSERT_EQ(run(position), kOk);
            resetPort();
            const DriverState before = g_driver;
            run(std::string(keyword.name) + " " + argument);
            check(position + " | " + argument, before);
        }
    }
}

bool sameState(const DriverState& a, const DriverState& b) {
    return std::memcmp(a.sequences, b.sequences, sizeof a.sequences) == 0 && a.pauseRequested == b.pauseRequested &&
           std::memcmp(a.currency, b.currency, sizeof a.currency) == 0 && a.line == b.line && a.column == b.column &&
           a.pageLength == b.pageLength;
}

TEST_F(TablesTest, EachKeywordSendsTheSlotsItsEntryNames) {
    for (const KeywordEntry& keyword : kKeywords) {
        SCOPED_TRACE(std::string(keyword.name));
        std::set<int> sent;
        runEverywhere(keyword, [&sent](const std::string&, const DriverState&) {
            const std::set<int> slots = slotsSent();
            sent.insert(slots.begin(), slots.end());
        });
        std::set<int> named;
        for (const SlotSend& send : keyword.sends) {
            if (send.slot != kNoSlot) named.insert(send.slot);
        }
        EXPECT_EQ(sent, named);
    }
}

// The tool warns of these keywords that they do nothing: no port call, no change of state.
TEST_F(TablesTest, KeywordsWithoutAnActionDoNothing) {
    int silent = 0;
    for (const KeywordEntry& keyword : kKeywords) {
        if (keyword.action != Action::kNothing) continue;
        ++silent;
        SCOPED_TRACE(std::string(keyword.name));
        runEverywhere(keyword, [](const std::string& where, const DriverState& before) {
            EXPECT_EQ(port().calls, 0) << where;  // no open, close, status or write
            EXPECT_TRUE(sameState(before, g_driver)) << where;
        });
    }
    EXPECT_EQ(silent, 12);  // TOPMARGIN, RLTCOL and ten that take no argument
}

struct ResultCase {
    std::string command;
    std::vector<int> statusAnswers;
    int result;
    bool bound = true;
};

// A request for each result of the table, which has words for each.
TEST_F(TablesTest, EveryResultInTheTableIsOneARequestGives) {
    const std::vector<ResultCase> cases = {
        {"CR LF", {}, kOk},
        {"INIT", {-1}, kStatusFailed},
        {"CR CPI", {}, kMissingArgument},
        {"ABSROW x", {}, kBadArgument},
        {"CR", {}, kNoPort, false},
    };
    ASSERT_EQ(std::size(kRequestResults), cases.size());
    for (const ResultCase& request : cases) {
        SCOPED_TRACE(request.command);
        SetUp();
        port().statusAnswers.assign(request.statusAnswers.begin(), request.statusAnswers.end());
        port().bound = request.bound;
        EXPECT_EQ(run(request.command), request.result);
        const ResultMeaning* found = nullptr;
        for (const ResultMeaning& row : kRequestResults) {
            if (row.result == request.result) found = &row;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_NE(std::string(found->meaning), "");
    }
}

// The fuzzer finds its way into a keyword through its dictionary: a keyword added to the
// table and not to the dictionary would be fuzzed only by chance.
TEST(FuzzDictionary, NamesEveryKeywordOfTheTable) {
    std::ifstream dictionary(ZT7310_FUZZ_DICT);
    ASSERT_TRUE(dictionary.is_open()) << ZT7310_FUZZ_DICT;
    std::set<std::string> entries;
    for (std::string line; std::getline(dictionary, line);) entries.insert(line);
    for (const KeywordEntry& keyword : kKeywords) {
        EXPECT_EQ(1u, entries.count("\"" + std::string(keyword.name) + "\"")) << keyword.name << " is not in the dictionary";
    }
}

}  // namespace
}  // namespace zt7310::testing
