// The diagnostic lines, byte for byte, and the sequences in force after a failed load.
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

// A section must hold at least one key the driver knows: otherwise loading it would
// empty every slot and print without a single control sequence. The console names the
// likely cause; the sequences loaded before stay in force.
TEST_F(DiagnosticsTest, ASectionWithoutAKnownKeyIsRefusedWithItsLikelyCause) {
    const std::string utf8Cause = gbk("文件似乎是UTF-8编码，请另存为GBK编码");
    const std::string foreignCause = gbk("这可能是别的程序的节，或文件不是GBK编码");
    struct Case {
        const char* what;
        std::string section;
        std::string cause;
    };
    const Case cases[] = {
        // The keys as an editor that saved the file as UTF-8 wrote them.
        {"saved as UTF-8", "回车=\\r\n黑体=\\x1BE\n货币符号编码=￥\n", utf8Cause},
        {"another program's keys", "Port=COM1\nBaud=9600\n", foreignCause},
        {"GBK keys of another program", gbk("端口=COM1\n"), foreignCause},
        {"a known key with a trailing space", gbk("黑体 =\\x1BE\n"), foreignCause},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadGoodSection();
        writeConfig("[ODD]\n" + c.section);
        int result = 0;
        const std::string line = captureStdout([&] { result = load("ODD"); });
        EXPECT_EQ(result, kNoKnownKeys);
        EXPECT_EQ(toHex(line), toHex(gbk("配置载入错误：") + "Zt7310Driver.ini [ODD] " +
                                     gbk("中没有本驱动认识的键：") + c.cause + "\n"));
        expectGoodSectionInForce();
    }
}

// One known key is enough, and an empty section still empties every slot.
TEST_F(DiagnosticsTest, ASectionWithOneKnownKeyOrNoneAtAllLoads) {
    loadGoodSection();
    writeConfig("[MIXED]\nPort=COM1\n" + gbk("换行=\\n") + "\n\n[EMPTY]\n\n");
    EXPECT_EQ(toHex(captureStdout([] { EXPECT_EQ(load("MIXED"), kOk); })), "");
    EXPECT_EQ(toHex(slotBytes(1)), "0A");
    EXPECT_EQ(slotBytes(4), "");
    EXPECT_EQ(toHex(captureStdout([] { EXPECT_EQ(load("EMPTY"), kOk); })), "");
    EXPECT_EQ(slotBytes(1), "");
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
