// The sample configuration shipped in etc: every section gives every key exactly once,
// and its sequences load.
#include <filesystem>
#include <string>

#include "config.h"
#include "config_fixture.h"
#include "driver_state.h"
#include "sequence_keys.h"

namespace zt7310::testing {
namespace {

// The sections of the sample file that every test here checks.
const char* const kSections[] = {"PIN24", "PIN9"};

class SampleConfigTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // The sample, found through ZT7310_SAMPLE_CONFIG, is copied into the scratch etc folder so
        // that loads read it rather than any real configuration.
        writeConfig(readFile(ZT7310_SAMPLE_CONFIG));
    }
};

// Counts the entries whose key matches exactly; a duplicated key gives 2 or more, a missing one 0.
int countKey(const EntryTable& table, const std::string& key) {
    int count = 0;
    for (const Entry& entry : table) count += entry.key == key ? 1 : 0;
    return count;
}

TEST_F(SampleConfigTest, EverySectionGivesEveryKeyOnce) {
    // readFile gives an empty string for a missing file, so this catches a wrong sample path
    // before the section checks.
    ASSERT_FALSE(readFile(ZT7310_SAMPLE_CONFIG).empty());
    for (const char* section : kSections) {
        SCOPED_TRACE(section);
        EntryTable table;
        ASSERT_TRUE(read(section, table));
        // One entry per loaded slot plus one for the currency key; with every key found once, this
        // size leaves no room for an extra entry.
        EXPECT_EQ(table.size(), static_cast<std::size_t>(kLoadedSlots + 1));
        for (const char* key : kSequenceKeys) EXPECT_EQ(countKey(table, key), 1) << toHex(key);
        EXPECT_EQ(countKey(table, kCurrencyKey), 1);
    }
}

TEST_F(SampleConfigTest, EverySectionFillsEverySlot) {
    for (const char* section : kSections) {
        SCOPED_TRACE(section);
        fillDriverWithMarkers();
        // An empty console shows that no error line was printed.
        ASSERT_EQ(captureStdout([&] { EXPECT_EQ(loadSequences(reinterpret_cast<const unsigned char*>(section)), 0); }),
                  "");
        // A value that decodes to nothing (a typo such as \e) would leave its slot empty.
        for (int slot = 0; slot < kLoadedSlots; ++slot) EXPECT_NE(slotBytes(slot), "") << "slot " << slot;
    }
}

struct SampleCase {
    const char* section;
    int slot;  // -1: the currency code
    const char* bytes;
};

TEST_F(SampleConfigTest, LoadsTheSequencesOfTheImpactPrinters) {
    const SampleCase cases[] = {
        {"PIN24", 0, "0D"},          {"PIN24", 1, "0A"},       {"PIN24", 2, "0C"},
        {"PIN24", 4, "1B 45"},       {"PIN24", 6, "1B 20 30"}, {"PIN24", 7, "1B 33"},
        {"PIN24", 13, "1B 5C"},      {"PIN24", 24, "1B 40"},   {"PIN24", 34, "1B 21 04"},
        {"PIN24", -1, "A3 A4"},      {"PIN9", 0, "0D"},        {"PIN9", 1, "0A"},
        {"PIN9", 2, "0C"},           {"PIN9", 4, "1B 45"},     {"PIN9", 6, "1B 20 30"},
        {"PIN9", 7, "1B 33"},        {"PIN9", 24, "1B 40"},    {"PIN9", 32, "1B 40 1B 32"},
        {"PIN9", 34, "1B 0F"},       {"PIN9", -1, "24"},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " slot " + std::to_string(c.slot));
        // Each case loads its section again, so the cases may come in any order and mix sections.
        captureStdout([&] { ASSERT_EQ(loadSequences(reinterpret_cast<const unsigned char*>(c.section)), 0); });
        // A negative slot selects the currency code.
        EXPECT_EQ(toHex(c.slot < 0 ? currencyBytes() : slotBytes(c.slot)), c.bytes);
    }
}

}  // namespace
}  // namespace zt7310::testing
