// The two diagnostic lines, byte for byte, and the sequences in force after a failed load.
#include <filesystem>
#include <fstream>
#include <string>

#include "config.h"
#include "config_fixture.h"
#include "driver_state.h"
#include "result.h"

namespace zt7310::testing {
namespace {

int load(const std::string& section) {
    return loadSequences(reinterpret_cast<const unsigned char*>(section.c_str()));
}

class DiagnosticsTest : public ConfigTest {
protected:
    // Loads a section with a carriage return, bold and the currency code.
    void loadGoodSection() {
        writeConfig("[GOOD]\n" + gbk("回车=\\r\n黑体=\\x1BE\n货币符号编码=￥") + "\n");
        ASSERT_EQ(load("GOOD"), 0);
    }
    void expectGoodSectionInForce() {
        EXPECT_EQ(toHex(slotBytes(0)), "0D");
        EXPECT_EQ(toHex(slotBytes(4)), "1B 45");
        EXPECT_EQ(toHex(currencyBytes()), "A3 A4");
        for (int slot : {1, 2, 3, 5, 34}) EXPECT_EQ(slotBytes(slot), "") << "slot " << slot;
    }
};

TEST_F(DiagnosticsTest, AMissingSectionPrintsTheFileNameAndKeepsTheSequences) {
    loadGoodSection();
    struct Case {
        const char* what;
        std::string section;
    };
    const Case cases[] = {
        {"unknown name", "NONE"},
        {"name in another case", "good"},
        {"empty name", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result = 0;
        EXPECT_EQ(toHex(captureStdout([&] { result = load(c.section); })), toHex(loadErrorLine()));
        EXPECT_EQ(result, kSectionNotFound);
        expectGoodSectionInForce();
    }
    EXPECT_FALSE(fileExists("log.txt"));
}

TEST_F(DiagnosticsTest, AMissingFileIsLoggedWithItsPathAndPrinted) {
    loadGoodSection();
    std::filesystem::remove("etc/Zt7310Driver.ini");
    int result = 0;
    EXPECT_EQ(toHex(captureStdout([&] { result = load("GOOD"); })), toHex(loadErrorLine()));
    EXPECT_EQ(result, kConfigFileUnreadable);
    EXPECT_EQ(toHex(readFile("log.txt")), toHex(cannotOpenLine()));
    expectGoodSectionInForce();
}

TEST_F(DiagnosticsTest, LogLinesAreAppended) {
    std::ofstream("log.txt", std::ios::binary) << "earlier line\n";
    std::filesystem::remove("etc/Zt7310Driver.ini");
    captureStdout([] {
        load("A");
        load("B");
    });
    EXPECT_EQ(toHex(readFile("log.txt")), toHex("earlier line\n" + cannotOpenLine() + cannotOpenLine()));
}

TEST_F(DiagnosticsTest, AnUnwritableLogDropsTheLine) {
    std::filesystem::remove("etc/Zt7310Driver.ini");
    std::filesystem::create_directory("log.txt");  // cannot be opened as a file
    EXPECT_EQ(toHex(captureStdout([] { load("A"); })), toHex(loadErrorLine()));
    EXPECT_TRUE(std::filesystem::is_directory("log.txt"));
}

}  // namespace
}  // namespace zt7310::testing
