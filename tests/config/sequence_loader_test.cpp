// Loading the sequence table from a section: the keys and their slots, every slot
// replaced by a load, the last of equal keys deciding, and limits of a slot.
#include <cstring>
#include <string>

#include "config.h"
#include "config_fixture.h"
#include "driver_state.h"
#include "sequence_keys.h"

namespace zt7310::testing {
namespace {

// A key's slot index and its text in UTF-8; gbk() converts it before it is written to the file.
struct KeyCase {
    int slot;
    const char* characters;  // UTF-8
};

// One key per slot from 0 to 34. EveryKeyIsItsCharactersInGbk checks that the count matches
// kLoadedSlots.
const KeyCase kKeys[] = {
    {0, "回车"},           {1, "换行"},           {2, "退纸"},
    {3, "倍高"},           {4, "黑体"},           {5, "普通字体"},
    {6, "设置列距1/180"},  {7, "设置行距"},       {8, "设页顶距"},
    {9, "设定页长"},       {10, "绝对行定位"},    {11, "相对行定位"},
    {12, "绝对列定位"},    {13, "相对列定位"},    {14, "暂时关闭辅口"},
    {15, "取消暂时关闭辅口"}, {16, "置检测纸边标志"}, {17, "取消置检测纸边标志"},
    {18, "倍宽"},          {19, "取消倍宽"},      {20, "取消倍高"},
    {21, "倍高倍宽"},      {22, "取消倍高倍宽"},  {23, "取消黑体"},
    {24, "总清"},          {25, "赋予自动操作"},  {26, "设置KORALDEN方式"},
    {27, "设置操作员请求"}, {28, "三倍宽"},       {29, "取消三倍宽"},
    {30, "下划线"},        {31, "取消下划线"},    {32, "初始化操作"},
    {33, "等待进纸"},      {34, "水平压缩"},
};
// The currency key fills g_driver.currency, not a slot.
constexpr const char* kCurrencyCharacters = "货币符号编码";

// Passes the section name as unsigned bytes; every test here expects 0 from a load.
int load(const std::string& section) {
    return loadSequences(reinterpret_cast<const unsigned char*>(section.c_str()));
}

// The first length bytes of a slot, 00 bytes included, checking the 00 after them.
std::string rawSlot(int slot, std::size_t length) {
    // Built with an explicit length, the string keeps 00 bytes that skipped escape positions
    // leave. The check confirms the sequence ends exactly at length.
    EXPECT_EQ(g_driver.sequences[slot][length], 0) << "slot " << slot << " does not end at " << length;
    return std::string(reinterpret_cast<const char*>(g_driver.sequences[slot]), length);
}

class SequenceLoaderTest : public ConfigTest {
protected:
    // fillDriverWithMarkers gives the driver state known contents before each test, so a test can
    // tell what a load overwrote and what it left.
    void SetUp() override {
        ConfigTest::SetUp();
        fillDriverWithMarkers();
    }
};

TEST(SequenceKeysTest, EveryKeyIsItsCharactersInGbk) {
    ASSERT_EQ(std::size(kKeys), static_cast<std::size_t>(kLoadedSlots));
    for (const KeyCase& key : kKeys) {
        SCOPED_TRACE(key.characters);
        // Hex on both sides makes a differing byte readable in the failure message.
        EXPECT_EQ(toHex(kSequenceKeys[key.slot]), toHex(gbk(key.characters)));
    }
    EXPECT_EQ(toHex(kCurrencyKey), toHex(gbk(kCurrencyCharacters)));
}

// A section holding one key fills that slot, empties every other loaded slot and the currency: a
// load clears whatever it does not set.
TEST_F(SequenceLoaderTest, EachKeyFillsItsOwnSlotAndEmptiesTheOthers) {
    for (const KeyCase& key : kKeys) {
        SCOPED_TRACE(key.characters);
        const std::string mark = "S" + std::to_string(key.slot);
        writeConfig("[P]\n" + gbk(key.characters) + "=" + mark + "\n");
        // Markers are refilled each time, so an empty slot proves this load cleared it, not the
        // previous one.
        fillDriverWithMarkers();
        ASSERT_EQ(load("P"), 0);
        for (int slot = 0; slot < kLoadedSlots; ++slot) {
            EXPECT_EQ(slotBytes(slot), slot == key.slot ? mark : "") << "slot " << slot;
        }
        EXPECT_EQ(currencyBytes(), "");
    }
}

TEST_F(SequenceLoaderTest, ASectionWithOnlyACarriageReturnEmptiesEverythingElse) {
    writeConfig("[P]\n" + gbk("回车") + "=\\r\n");
    ASSERT_EQ(load("P"), 0);
    EXPECT_EQ(toHex(slotBytes(0)), "0D");
    for (int slot = 1; slot < kLoadedSlots; ++slot) EXPECT_EQ(slotBytes(slot), "") << "slot " << slot;
    EXPECT_EQ(currencyBytes(), "");
}

TEST_F(SequenceLoaderTest, ACurrencyCodeOnTheLastLineWithoutLineEndIsLoaded) {
    writeConfig("[P]\n" + gbk(kCurrencyCharacters) + "=$");
    ASSERT_EQ(load("P"), 0);
    EXPECT_EQ(currencyBytes(), "$");
    for (int slot = 0; slot < kLoadedSlots; ++slot) EXPECT_EQ(slotBytes(slot), "") << "slot " << slot;
}

// Values of 1000 bytes are cut to kMaxSequenceLength. Slot 35 and line, column and page length
// keep their marker values 11, 22 and 33.
TEST_F(SequenceLoaderTest, LeavesWhatNoLoadFillsAlone) {
    // Slot 35 and the print position belong to others.
    const std::string slot35 = slotBytes(35);
    writeConfig("[P]\n" + gbk("水平压缩") + "=" + std::string(1000, 'C') + "\n" + gbk(kCurrencyCharacters) + "=" +
                std::string(1000, '$') + "\n");
    ASSERT_EQ(load("P"), 0);
    EXPECT_EQ(slotBytes(34), std::string(kMaxSequenceLength, 'C'));
    EXPECT_EQ(currencyBytes(), std::string(kMaxSequenceLength, '$'));
    EXPECT_EQ(slotBytes(35), slot35);
    EXPECT_EQ(g_driver.line, 11);
    EXPECT_EQ(g_driver.column, 22);
    EXPECT_EQ(g_driver.pageLength, 33);
}

struct LoadCase {
    const char* what;
    std::string lines;  // UTF-8 keys, converted to GBK as a whole
    int slot;
    std::string bytes;  // hex, 00 bytes included, up to the terminating 00
};

// Traces: "\0033E" is octal 033, giving 1B, then 'E', giving 45. "\x1BE" also gives 1B 45, so the
// hex escape stops after two digits. "\0400" is octal 400, which is 256 and cut to 8 bits gives
// 00. "\q" skips a position, which keeps the earlier byte or stays 00.
TEST_F(SequenceLoaderTest, FillsSlotsFromTheSectionsValues) {
    const LoadCase cases[] = {
        {"octal escape", "黑体=\\0033E", 4, "1B 45"},
        {"hexadecimal escape", "黑体=\\x1BE", 4, "1B 45"},
        {"last of equal keys decides", "回车=\\r\n回车=\\n", 0, "0A"},
        {"later equal key leaves earlier bytes in skipped positions", "回车=AB\n回车=\\q", 0, "41"},
        {"skipped position of a fresh slot is 00", "倍宽=\\q1", 18, "00 31"},
        {"skipped position in a four-byte sequence", "水平压缩=\\q1", 34, "00 31"},
        {"octal number cut to 8 bits", "换行=\\0400", 1, "00"},
        {"octal number stops at 8", "换行=\\0389", 1, "03"},
        {"empty hexadecimal escape", "换行=\\x", 1, "00"},
        {"final backslash", "换行=AB\\", 1, "41 42 00"},
        {"key found on the section's last line", "黑体=1\n倍宽=2\n换行=\\n", 1, "0A"},
        {"spaces belong to the key", "回车 =\\r\n换行=\\n", 0, ""},
        {"entries after a blank line are another matter", "回车=\\r\n\n回车=\\n", 0, "0D"},
        {"values are copied as bytes", "货币符号编码=￥\n回车=￥", 0, "A3 A4"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfig("[P]\n" + gbk(c.lines) + "\n");
        fillDriverWithMarkers();
        ASSERT_EQ(load("P"), 0);
        // hex() turns the spaced hex into bytes. Its size is the expected length, so rawSlot also
        // checks the 00 right after.
        const std::string expected = hex(c.bytes);
        EXPECT_EQ(toHex(rawSlot(c.slot, expected.size())), toHex(expected));
    }
}

TEST_F(SequenceLoaderTest, KeysInAnotherEncodingDoNotMatch) {
    // The first key is written in raw UTF-8, so it does not match its GBK key and slot 0 stays
    // empty.
    writeConfig("[P]\n回车=\\r\n" + gbk("换行=\\n") + "\n");  // the first key's UTF-8 bytes
    ASSERT_EQ(load("P"), 0);
    EXPECT_EQ(slotBytes(0), "");
    EXPECT_EQ(toHex(slotBytes(1)), "0A");
}

TEST_F(SequenceLoaderTest, ASuccessfulLoadSaysNothing) {
    writeConfig("[P]\n" + gbk("回车") + "=\\r\n");
    // A successful load prints nothing to standard output and creates no log.txt.
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(load("P"), 0); }), "");
    EXPECT_FALSE(fileExists("log.txt"));
}

}  // namespace
}  // namespace zt7310::testing
