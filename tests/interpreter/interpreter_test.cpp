/*
 * Tests the request interpreter through the DriverTest fixture. run() takes a command string and a
 * text. Each test then checks what reached the recording port: the writes, the status questions
 * and the closes, together with the fake clock's sleeps, the console text and the print position
 * in g_driver. InterpreterTest loads slots with short, recognisable sequences, so that each write
 * can be traced back to its keyword. Table tests call SetUp() again for every case, so that slots,
 * port and counters start afresh.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "result.h"

namespace zt7310::testing {
namespace {

class InterpreterTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        setSlot(3, hex("1B 77 31"));   // double height
        setSlot(4, hex("1B 45"));      // bold
        setSlot(5, hex("1B 46"));      // normal font
        setSlot(6, hex("1B 20 30"));   // column spacing prefix
        setSlot(7, hex("1B 33"));      // line spacing
        setSlot(18, hex("1B 57 31"));  // double width
        setSlot(19, hex("1B 57 30"));  // cancel double width
        setSlot(20, hex("1B 77 30"));  // cancel double height
        setSlot(23, hex("1B 46 00"));  // cancel bold (the 00 ends it)
        setSlot(24, hex("1B 40"));     // reset
        setSlot(34, hex("1B 21"));     // compression, two bytes of four
        setCurrency(hex("A3 A4"));
    }
};

// result is the expected return code; writes is compared with the port's write calls after both
// are put in the same hex form.
struct RequestCase {
    const char* name;
    std::string command;
    std::string text;
    int result;
    std::vector<std::string> writes;  // hex, one element per write call
};

// Parses each hand-written hex string and prints it back, so that the table's spacing does not
// matter when it is compared with toHex of the port's writes.
std::vector<std::string> hexWrites(const std::vector<std::string>& writes) {
    std::vector<std::string> normalised;
    for (const std::string& write : writes) normalised.push_back(toHex(hex(write)));
    return normalised;
}

TEST_F(InterpreterTest, RequestsSendTheirSequencesInOrder) {
    // Numbers wrap as 32-bit values. 4294967297 is 2^32+1, so it acts as 1 and CPI appends "31".
    // 4294967295 becomes -1 and fails the bound. Only spaces separate tokens, so "BOLDFONT\r\n" is
    // one token that is no keyword: nothing is sent, yet the result is kOk.
    const std::vector<RequestCase> cases = {
        {"empty command prints the text", "", "AB", kOk, {"41 42"}},
        {"spaces only", "   ", "AB", kOk, {"41 42"}},
        {"a run of spaces is one separator", "BOLDFONT  NORMFONT", "", kOk, {"1B 45", "1B 46"}},
        {"keywords are case-sensitive", "bold Cr boldfont", "A", kOk, {"41"}},
        {"sequence keywords", "DUHEIGHT DUWIDTH NODUWIDTH NODUHEIGHT NOBOLDFONT", "",
         kOk, {"1B 77 31", "1B 57 31", "1B 57 30", "1B 77 30", "1B 46"}},
        {"keywords without an action", "NOPAUSE PAGDETECT NOPAGDETECT DUHEIGHTWIDTH NODUHEIGHTWIDTH "
         "TRIWIDTH NOTRIWIDTH UNDERLINE NOUNDERLINE NOGBK", "A", kOk, {"41"}},
        {"the argument is consumed, not looked up", "CPI 12 BOLDFONT", "", kOk, {"1B 20 30 31 32", "1B 45"}},
        {"missing argument stops before the text", "BOLDFONT CPI", "A", kMissingArgument, {"1B 45"}},
        {"letters in the argument", "CPI 1a", "A", kBadArgument, {}},
        {"a sign is never accepted", "CPI -1", "A", kBadArgument, {}},
        {"CPI above 127", "CPI 128", "", kBadArgument, {}},
        {"CPI 127", "CPI 127", "", kOk, {"1B 20 30 31 32 37"}},
        {"CPI digits lose their leading zeros", "CPI 007", "", kOk, {"1B 20 30 37"}},
        {"CPI wrapped to -1 is above every bound", "CPI 4294967295", "", kBadArgument, {}},
        {"CPI 2^32+1 acts as 1", "CPI 4294967297", "", kOk, {"1B 20 30 31"}},
        {"later keywords are not run after a failure", "CPI 999 BOLDFONT", "A", kBadArgument, {}},
        {"LPI 0 sends nothing", "LPI 0", "", kOk, {}},
        {"LPI wrapped to 0 sends nothing", "LPI 4294967296", "", kOk, {}},
        {"LPI appends its byte", "LPI 36", "", kOk, {"1B 33 24"}},
        {"LPI above 255", "LPI 256", "", kBadArgument, {}},
        {"CR LF ends up inside the last token", "BOLDFONT\r\n", "", kOk, {}},
        {"CR LF spoils a numeric argument", "CPI 12\r\n", "", kBadArgument, {}},
        {"COMPRESS sends four bytes, 00 included", "COMPRESS", "", kOk, {"1B 21 00 00"}},
        {"empty text writes nothing", "", "", kOk, {}},
        {"yuan sign for '$'", "", "A$1", kOk, {"41 A3 A4 31"}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One TEST_F body runs every case, so the fixture is reset by hand each time.
        SetUp();
        EXPECT_EQ(run(c.command, c.text), c.result);
        EXPECT_EQ(toHex(port().writes), hexWrites(c.writes));
    }
}

TEST_F(InterpreterTest, CurrencyCodeDecidesWhatDollarBecomes) {
    struct Case {
        std::string currency;
        std::string text;
        std::string sent;  // hex
    };
    // With "$" as the code, each '$' becomes seven bytes. With an empty code, '$' vanishes, so
    // "$$" leaves nothing and no write call happens at all.
    const std::vector<Case> cases = {
        {"$", "A$1", "41 1C 2E 1B 5B 24 1C 26 31"},
        {"", "$5", "35"},
        {"", "$$", ""},  // nothing left to send: no write at all
        {"USD", "$$", "55 53 44 55 53 44"},
        {hex("A3 A4 41"), "$", "A3 A4 41"},  // only the exact two bytes mean the yuan sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        SetUp();
        setCurrency(c.currency);
        ASSERT_EQ(run("", c.text), kOk);
        EXPECT_EQ(toHex(allWritten()), c.sent);
        // The column advances by one per byte sent; for example, "A$1" with the "$" code sends 9
        // bytes and ends at column 9.
        EXPECT_EQ(g_driver.column, static_cast<int>(hex(c.sent).size()));
    }
}

TEST_F(InterpreterTest, ColumnCounterWrapsAtSixteenBits) {
    // 32760 + 10 = 32770, which is 32770 - 65536 = -32766 in a 16-bit counter.
    g_driver.column = 32760;
    ASSERT_EQ(run("", std::string(10, 'x')), kOk);
    EXPECT_EQ(g_driver.column, -32766);
}

TEST_F(InterpreterTest, CpiDigitsStayInTheSlot) {
    // After "CPI 127" and then "CPI 5", the slot holds only 1B 20 30 35. The new digits replace
    // the old ones after the three-byte prefix and end the slot there.
    ASSERT_EQ(run("CPI 127"), kOk);
    EXPECT_EQ(toHex(slotBytes(6)), "1B 20 30 31 32 37");
    ASSERT_EQ(run("CPI 5"), kOk);
    EXPECT_EQ(toHex(slotBytes(6)), "1B 20 30 35");
    EXPECT_EQ(toHex(port().writes.back()), "1B 20 30 35");
}

TEST_F(InterpreterTest, CpiSendsAThreeBytePrefixEvenWhenShort) {
    // The slot holds just two bytes, so the third prefix byte sent is the slot's 00 terminator,
    // followed by the digit 35.
    setSlot(6, hex("1B 20"));
    ASSERT_EQ(run("CPI 5"), kOk);
    EXPECT_EQ(toHex(allWritten()), "1B 20 00 35");
}

TEST_F(InterpreterTest, LpiOnAFullSlotSendsEveryByteAndLeavesTheSlotAlone) {
    // A slot filled to its 127 bytes still goes out in one write with the LPI byte (36 = 0x24)
    // appended. The slot itself and its terminator at index 127 stay as they were.
    const std::string full(kMaxSequenceLength, '\x1B');
    setSlot(7, full);
    ASSERT_EQ(run("LPI 36"), kOk);
    ASSERT_EQ(port().writes.size(), 1u);
    EXPECT_EQ(port().writes[0], full + "\x24");
    EXPECT_EQ(slotBytes(7), full);
    EXPECT_EQ(g_driver.sequences[7][kMaxSequenceLength], 0);
}

TEST_F(InterpreterTest, ResetWaitsAfterItsSequence) {
    ASSERT_EQ(run("RESET", "A"), kOk);
    EXPECT_EQ(toHex(port().writes), hexWrites({"1B 40", "41"}));
    EXPECT_EQ(sleeps(), std::vector<unsigned>{100});
}

TEST_F(InterpreterTest, InitResetsThenPollsUntilReady) {
    // The expected trace is one write, then a question on 101, then three questions on 100, with
    // one 300 ms sleep for each question on 100; the text goes out only after the final 0.
    port().statusAnswers = {0, -1, -1, 0};  // 101, then 100 three times
    ASSERT_EQ(run("INIT", "A"), kOk);
    EXPECT_EQ(toHex(port().writes), hexWrites({"1B 40", "41"}));
    EXPECT_EQ(port().statusQueries, (std::vector<int>{101, 100, 100, 100}));
    EXPECT_EQ(sleeps(), (std::vector<unsigned>{300, 300, 300}));
}

TEST_F(InterpreterTest, InitFailsWhenTheFirstQueryIsNegative) {
    // A negative answer to the first question (101) ends the request with kStatusFailed, so
    // BOLDFONT and the text are never sent.
    port().statusAnswers = {-7};
    EXPECT_EQ(run("INIT BOLDFONT", "A"), kStatusFailed);
    EXPECT_EQ(toHex(port().writes), hexWrites({"1B 40"}));
    EXPECT_EQ(port().statusQueries, std::vector<int>{101});
}

TEST_F(InterpreterTest, InpAsksUntilPaperIsThere) {
    // Two "not ready" answers and then a 0 give three questions and 600 ms of waiting; the empty
    // text adds no write.
    port().statusAnswers = {-1, -1, 0};
    ASSERT_EQ(run("INP", ""), kOk);
    EXPECT_EQ(port().statusQueries, (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(totalSleptMillis(), 600u);
    EXPECT_TRUE(port().writes.empty());
}


// Flushes stdio first, so that earlier buffered text does not land in the capture. Each object
// must have text() called once to end the capture.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
    }
    std::string text() { return ::testing::internal::GetCapturedStdout(); }
};

// Without a port nothing can be printed: every request fails before it does anything,
// so no wait, no console text and no change of the print position.
TEST_F(InterpreterTest, RequestsFailWithoutABoundPort) {
    // With no bound port, each command fails with kNoPort, including those that would wait, close
    // or print.
    port().bound = false;
    port().statusDefault = -1;
    for (const char* command : {"", "BOLDFONT", "INP", "INIT", "ABSCOL 9 LF", "PAUSE", "RLTCOL", "CPI x"}) {
        SCOPED_TRACE(command);
        StdoutCapture console;
        EXPECT_EQ(run(command, "A$"), kNoPort);
        EXPECT_EQ(console.text(), "");
    }
    EXPECT_TRUE(port().writes.empty());
    EXPECT_TRUE(port().statusQueries.empty());
    EXPECT_EQ(port().closes, 0);
    EXPECT_EQ(totalSleptMillis(), 0u);
    EXPECT_EQ(g_driver.column, 0);
}

TEST_F(InterpreterTest, PauseSendsTheTextToTheConsoleAndClosesThePort) {
    struct Case {
        int closeAnswer;
        int result;
    };
    // The text goes to the console exactly as given: "%s%n" shows it is not used as a format, and
    // '$' is not replaced. Keywords after PAUSE still run. Close answers 0 and 3 both give kOk,
    // while a negative close answer becomes the result.
    for (const Case& c : {Case{0, kOk}, Case{3, kOk}, Case{-5, -5}}) {
        SCOPED_TRACE(c.closeAnswer);
        SetUp();
        port().closeAnswer = c.closeAnswer;
        StdoutCapture capture;
        const int result = run("BOLDFONT PAUSE NORMFONT", "%s%n $ text");
        EXPECT_EQ(capture.text(), "%s%n $ text");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(toHex(port().writes), hexWrites({"1B 45", "1B 46"}));
        EXPECT_EQ(port().closes, 1);
        EXPECT_EQ(g_driver.column, 0);
        EXPECT_FALSE(g_driver.pauseRequested);
    }
}

TEST_F(InterpreterTest, EveryRequestStartsWithoutAPauseRequest) {
    // The request clears the flag before running, so the text is written and the port is not
    // closed.
    g_driver.pauseRequested = true;  // left from somewhere else
    ASSERT_EQ(run("", "A"), kOk);
    EXPECT_EQ(allWritten(), "A");
    EXPECT_EQ(port().closes, 0);
}

TEST_F(InterpreterTest, APortExceptionStopsTheRequestAtOnce) {
    struct Case {
        const char* name;
        std::string command;
        int throwOnCall;
        std::vector<std::string> writes;
        std::vector<int> queries;
    };
    // throwOnCall counts port calls from 1, and the numbered call is recorded before it throws, so
    // it appears in the expected writes or queries. In "write", for example, the second call (1B
    // 46) throws, and DUHEIGHT never runs.
    const std::vector<Case> cases = {
        {"write", "BOLDFONT NORMFONT DUHEIGHT", 2, {"1B 45", "1B 46"}, {}},
        {"status in INIT", "INIT BOLDFONT", 2, {"1B 40"}, {101}},
        {"status in INP", "INP BOLDFONT", 1, {}, {100}},
        {"close of the pause path", "PAUSE", 1, {}, {}},
        {"text write", "BOLDFONT", 2, {"1B 45", "41"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        port().throwOnCall = c.throwOnCall;
        port().statusDefault = -1;
        StdoutCapture capture;
        EXPECT_EQ(run(c.command, "A"), kPortException);
        // The capture must be ended even when the console text is not checked.
        capture.text();
        EXPECT_EQ(toHex(port().writes), hexWrites(c.writes));
        EXPECT_EQ(port().statusQueries, c.queries);
    }
}

}  // namespace
}  // namespace zt7310::testing
