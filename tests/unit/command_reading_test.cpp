// How a request's command and text are read: tokens wherever they fall in the 64-byte
// blocks the scanner reads, commands whose compiled steps are kept and used again, and
// texts on either side of the first block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_fixture.h"
#include "zt7310/interpreter.h"
#include "zt7310/result.h"

namespace zt7310::testing {
namespace {

const std::string kBold = "\x1B\x45";
const std::string kNormal = "\x1B\x46";

class CommandReadingTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        setSlot(4, kBold);
        setSlot(5, kNormal);
        setSlot(6, hex("1B 20 30"));
        setCurrency(hex("A3 A4"));
    }
};

std::vector<std::string> repeated(const std::string& write, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), write);
}

// Every position of a keyword, its argument and a run of spaces relative to the block
// boundaries at 64 and 128, and filler tokens longer than a block.
TEST_F(CommandReadingTest, TokensAreFoundWhereverTheBlocksEnd) {
    for (std::size_t filler = 0; filler <= 140; ++filler) {
        for (const std::string& gap : {std::string(" "), std::string(70, ' ')}) {
            SCOPED_TRACE("filler " + std::to_string(filler) + ", gap " + std::to_string(gap.size()));
            SetUp();
            const std::string command = std::string(filler, 'X') + gap + "BOLDFONT" + gap + "CPI" + gap + "12" + gap;
            ASSERT_EQ(run(command), kOk);
            EXPECT_EQ(toHex(port().writes), toHex(std::vector<std::string>{kBold, hex("1B 20 30 31 32")}));
        }
    }
}

TEST_F(CommandReadingTest, CommandsEndingAtABlockBoundaryEndThere) {
    for (std::size_t length : {63u, 64u, 65u, 127u, 128u, 129u}) {
        SCOPED_TRACE(length);
        SetUp();
        // Keywords fill the command up to its last byte; the last one lacks its argument.
        std::string command;
        while (command.size() + 9 < length - 3) command += "BOLDFONT ";
        const int bolds = static_cast<int>(command.size() / 9);
        command += std::string(length - 3 - command.size(), ' ') + "CPI";
        ASSERT_EQ(command.size(), length);
        EXPECT_EQ(run(command, "A"), kMissingArgument);
        EXPECT_EQ(port().writes, repeated(kBold, bolds));
    }
}

// Commands whose kept steps would be found under the same key (same length, same first
// and last eight bytes) and more commands than are kept at once, each run several times
// in turn: every run must send what its own command says.
TEST_F(CommandReadingTest, KeptCommandsAreNeverConfused) {
    std::vector<std::string> commands;
    for (int n = 10; n < 40; ++n) commands.push_back("BOLDFONT CPI " + std::to_string(n) + " NORMFONT");
    for (int round = 0; round < 3; ++round) {
        for (const std::string& command : commands) {
            SCOPED_TRACE(command + ", round " + std::to_string(round));
            resetPort();
            ASSERT_EQ(run(command), kOk);
            const std::string digits = command.substr(13, 2);
            EXPECT_EQ(port().writes, (std::vector<std::string>{kBold, hex("1B 20 30") + digits, kNormal}));
        }
    }
}

// Past the length whose steps are kept, commands are compiled a batch at a time; a failing
// keyword in a later batch still stops the request there.
TEST_F(CommandReadingTest, LongCommandsRunInBatches) {
    std::string bolds;
    for (int i = 0; i < 150; ++i) bolds += "BOLDFONT ";
    ASSERT_GT(bolds.size(), 1024u);
    for (int round = 0; round < 2; ++round) {
        SetUp();
        EXPECT_EQ(run(bolds + "CPI 12 NORMFONT CPI x NORMFONT", "A"), kBadArgument);
        std::vector<std::string> expected = repeated(kBold, 150);
        expected.push_back(hex("1B 20 30 31 32"));
        expected.push_back(kNormal);
        EXPECT_EQ(port().writes, expected);
    }
}

// A Java port may call the driver from within its write. Requests made there, enough of
// them to need every place where steps are kept, must neither disturb nor be disturbed by
// the kept steps the outer request is running.
TEST_F(CommandReadingTest, RequestsFromWithinAWriteLeaveTheOuterOneIntact) {
    const std::string outer = "BOLDFONT NORMFONT BOLDFONT";
    ASSERT_EQ(run(outer), kOk);  // its steps are kept now
    resetPort();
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
    ASSERT_EQ(run(outer, "out"), kOk);
    port().afterWrite = nullptr;
    EXPECT_EQ(toHex(port().writes), toHex(expected));
}

// Texts that end inside the first block and those that run past it, with '$' at both ends
// and around the boundary, against the expansion written out byte by byte.
TEST_F(CommandReadingTest, TextsExpandAlikeOnEitherSideOfTheFirstBlock) {
    const std::string longCode(kMaxSequenceLength, 'C');
    for (const std::string& currency : {hex("A3 A4"), std::string("$"), std::string("USD"), longCode}) {
        const std::string dollar = currency == "$" ? hex("1C 2E 1B 5B 24 1C 26") : currency;
        for (std::size_t length : {1u, 2u, 62u, 63u, 64u, 65u, 130u}) {
            for (const std::vector<std::size_t>& dollars :
                 {std::vector<std::size_t>{}, {0}, {length - 1}, {0, length / 2, length - 1}, {62, 63, 64}}) {
                std::string text(length, 'a');
                for (std::size_t at : dollars) {
                    if (at < length) text[at] = '$';
                }
                std::string expected;
                for (char byte : text) expected += byte == '$' ? dollar : std::string(1, byte);
                SCOPED_TRACE("currency of " + std::to_string(currency.size()) + " bytes, text " + text);
                SetUp();
                setCurrency(currency);
                ASSERT_EQ(run("", text), kOk);
                EXPECT_EQ(port().writes, std::vector<std::string>{expected});
            }
        }
    }
    // The most a text of the first block can grow: 63 '$', each the longest currency code.
    SetUp();
    setCurrency(longCode);
    ASSERT_EQ(run("", std::string(63, '$')), kOk);
    ASSERT_EQ(port().writes.size(), 1u);
    EXPECT_EQ(port().writes[0].size(), 63u * kMaxSequenceLength);
}

// The bridge hands over whole Java arrays, which may hold a 00: the command and the text
// end there, whatever follows, on either side of the first block.
TEST_F(CommandReadingTest, ArraysEndAtTheirFirstZeroByte) {
    const auto padded = [](std::string bytes) {
        const std::size_t size = bytes.size();
        bytes.append(1 + kPadding, '\0');
        return std::make_pair(bytes, size);
    };
    for (const std::string& afterCommand : {std::string("NORMFONT"), std::string("CPI 12"), std::string(80, 'X')}) {
        for (std::size_t textSize : {10u, 63u, 64u, 100u}) {
            SCOPED_TRACE(afterCommand + ", text of " + std::to_string(textSize) + " bytes");
            SetUp();
            const auto command = padded(std::string("BOLDFONT") + '\0' + afterCommand);
            std::string textBytes = "TEXT" + std::string(textSize - 4, '$');
            textBytes[4] = '\0';
            const auto text = padded(textBytes);
            const auto bytes = [](const std::string& string) {
                return reinterpret_cast<const unsigned char*>(string.data());
            };
            ASSERT_EQ(interpretPaddedCommands({bytes(command.first), command.second}, {bytes(text.first), text.second}),
                      kOk);
            EXPECT_EQ(port().writes, (std::vector<std::string>{kBold, "TEXT"}));
        }
    }
}

}  // namespace
}  // namespace zt7310::testing
