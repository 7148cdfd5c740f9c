// Common ground for the configuration tests: a scratch working directory holding
// etc/Zt7310Driver.ini, GBK text, hex bytes and captured standard output.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hex.h"
#include "section_reader.h"

namespace zt7310::testing {

// The characters of a UTF-8 string encoded as GBK (through iconv, not the library).
std::string gbk(const std::string& utf8);

// A slot's or the currency code's bytes up to the 00 byte.
std::string slotBytes(int slot);
std::string currencyBytes();

// Everything fd 1 receives while action runs; bytes the action leaves unflushed
// in the stdio buffer are not included.
std::string captureStdout(const std::function<void()>& action);

// Reads a whole file as bytes; empty when it does not exist.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Replaces the file at path with exactly these bytes.
void writeFile(const std::string& path, const std::string& bytes);
// Replaces etc/Zt7310Driver.ini with exactly these bytes.
void writeConfig(const std::string& bytes);

// The line a failed load prints on the console, and the line log.txt gets when the file
// cannot be opened, byte for byte.
std::string loadErrorLine();
std::string cannotOpenLine();

// Runs each test in a fresh temporary directory with an etc directory in it, and
// returns to the previous working directory afterwards.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the named section of etc/Zt7310Driver.ini; false when it is not found.
    bool read(const std::string& section, EntryTable& table);
    // Fills every slot, the currency code and the counters with marker bytes, so that
    // what a load leaves alone can be told apart from what it clears.
    void fillDriverWithMarkers();

private:
    std::string previousDirectory_;
    std::string directory_;
};

}  // namespace zt7310::testing
