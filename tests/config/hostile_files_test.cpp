// Configuration files no one would write on purpose, and no file at all: each gives a
// clear result (loaded, or a negative code with the console line) and leaves the driver
// intact. The sanitizer stage runs these too.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "config.h"
#include "config_fixture.h"
#include "driver_state.h"
#include "result.h"

namespace zt7310::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kConfigPath = fs::path("etc") / kConfigFileName;
const std::string kCarriageReturnKey = gbk("回车");
const std::string kBoldKey = gbk("黑体");
constexpr std::size_t kMiB = 1 << 20;

// Reproducible noise; without '[' bytes unless asked, so no header hides in it.
std::string garbage(std::size_t size, bool brackets) {
    std::mt19937 random(7310);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
        if (!brackets && byte == '[') byte = '{';
    }
    return bytes;
}

struct HostileCase {
    const char* name;
    std::function<void()> arrange;  // replaces the good file that each case starts from
    int result;
    std::optional<std::string> bold;  // slot 4 afterwards, in hex, where it is certain
    std::optional<bool> logged;       // whether log.txt gets the line, where it is certain
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.name; }

// Either result of a failed load.
constexpr int kAnyFailure = 1;

// 1B 45 from the good file; a failed load must keep it.
const std::string kKept = "1B 45";

const HostileCase kCases[] = {
    {"LineOf1MiB",
     [] { writeConfig("[P]\n" + kCarriageReturnKey + "=" + std::string(kMiB, 'A') + "\n" + kBoldKey + "=\\x1BF\n"); },
     0, "1B 46", false},
    {"LineOf1MiBWithoutLineEnd",
     [] { writeConfig("[P]\n" + kBoldKey + "=\\x1BF\n" + kCarriageReturnKey + "=" + std::string(kMiB, 'A')); },
     0, "1B 46", false},
    {"HeadersFor1MiB",  // the first piece is the header, the next one, starting with '[', ends the section
     [] {
         std::string line;
         while (line.size() < kMiB) line += "[P]";
         writeConfig(line + "\n" + kBoldKey + "=\\x1BF\n");
     },
     0, "", false},
    {"SectionOf100000Entries",  // each sets bold to its number's low byte; the last decides
     [] {
         std::string file = "[P]\n";
         char value[16];
         for (int i = 0; i < 100000; ++i) {
             std::snprintf(value, sizeof value, "=\\x%02X\n", i & 0xFF);
             file += kBoldKey + value;
         }
         writeConfig(file);
     },
     0, "9F", false},
    {"GarbageBeforeTheSection",
     [] { writeConfig(garbage(kMiB, false) + "\n[P]\n" + kBoldKey + "=\\x1BH\n"); },
     0, "1B 48", false},
    // No key of the driver among the garbage: refused, the earlier sequences stay.
    {"GarbageInTheSection", [] { writeConfig("[P]\n" + garbage(kMiB, true)); }, kNoKnownKeys, kKept, false},
    {"GarbageAfterAKnownKey", [] { writeConfig("[P]\n" + kBoldKey + "=\\x1BH\n" + garbage(kMiB, true)); }, 0,
     "1B 48", false},
    {"GarbageOnly", [] { writeConfig(garbage(kMiB, false)); }, kSectionNotFound, kKept, false},
    {"EmptyFile", [] { writeConfig(""); }, kSectionNotFound, kKept, false},
    // Whether opening a folder for reading fails depends on the system; the load fails either
    // way (kAnyFailure).
    {"FolderInsteadOfTheFile",
     [] {
         fs::remove(kConfigPath);
         fs::create_directory(kConfigPath);
     },
     kAnyFailure, kKept, std::nullopt},
    {"NoEtcFolder", [] { fs::remove_all("etc"); }, kConfigFileUnreadable, kKept, true},
    {"FileInsteadOfTheEtcFolder",
     [] {
         fs::remove_all("etc");
         writeFile("etc", "[P]\n");
     },
     kConfigFileUnreadable, kKept, true},
};

class HostileConfigTest : public ConfigTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        g_driver = DriverState{};
        writeConfig("[GOOD]\n" + kBoldKey + "=\\x1BE\n");
        ASSERT_EQ(loadSequences(reinterpret_cast<const unsigned char*>("GOOD")), 0);
    }
};

TEST_P(HostileConfigTest, GivesAClearResultAndKeepsTheDriverIntact) {
    const HostileCase& c = GetParam();
    c.arrange();
    int result = 1;
    const std::string console =
        captureStdout([&] { result = loadSequences(reinterpret_cast<const unsigned char*>("P")); });

    if (c.result == kAnyFailure) {
        EXPECT_TRUE(result == kConfigFileUnreadable || result == kSectionNotFound) << result;
    } else {
        EXPECT_EQ(result, c.result);
    }
    if (result == kNoKnownKeys) {
        EXPECT_EQ(console.rfind(gbk("配置载入错误：") + "Zt7310Driver.ini [P] ", 0), 0u) << console;
    } else {
        EXPECT_EQ(console, result == 0 ? "" : loadErrorLine());
    }
    if (c.bold) {
        EXPECT_EQ(toHex(slotBytes(4)), *c.bold);
    }
    if (c.logged) {
        EXPECT_EQ(readFile("log.txt"), *c.logged ? cannotOpenLine() : "");
    }
    for (int slot = 0; slot < kBufferedSlots; ++slot) {
        EXPECT_NE(std::memchr(g_driver.sequences[slot], 0, kSequenceSize), nullptr) << "slot " << slot;
    }
    EXPECT_NE(std::memchr(g_driver.currency, 0, kSequenceSize), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileConfigTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& row) { return row.param.name; });

}  // namespace
}  // namespace zt7310::testing
