/*
 * Helpers for the configuration tests. They convert UTF-8 text to GBK through iconv, read a driver
 * slot or the currency code as the bytes before its 00, and capture what file descriptor 1
 * receives. They also read and write files and give a fixture that moves each test into a fresh
 * temporary directory holding an etc folder. Because SetUp changes the working directory, relative
 * paths such as etc/Zt7310Driver.ini and log.txt all land in that scratch directory. TearDown
 * returns to the previous directory and deletes the scratch directory.
 */
#include "config_fixture.h"

#include <fcntl.h>
#include <iconv.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "config.h"
#include "driver_state.h"

namespace zt7310::testing {

std::string gbk(const std::string& utf8) {
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK converter");
    std::string input = utf8;
    // GBK never uses more bytes for a character than UTF-8 does, so twice the input plus a little
    // is ample room for the output.
    std::string output(input.size() * 2 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    // iconv returns (size_t)-1 when a character has no GBK form; the converter is closed before
    // the throw either way.
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible to GBK: " + utf8);
    // outLeft is the unused tail. For example, two CJK characters take 6 UTF-8 bytes and get a
    // 16-byte buffer; GBK writes 4, leaving outLeft at 12, so the result is resized to 4.
    output.resize(output.size() - outLeft);
    return output;
}

std::string slotBytes(int slot) {
    const unsigned char* bytes = g_driver.sequences[slot];
    // strnlen stops at kSequenceSize, so a slot without a 00 byte yields at most kSequenceSize
    // bytes and is never read past.
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), kSequenceSize));
}

std::string currencyBytes() {
    const char* bytes = reinterpret_cast<const char*>(g_driver.currency);
    return std::string(bytes, strnlen(bytes, kSequenceSize));
}

std::string captureStdout(const std::function<void()>& action) {
    // Flushing first keeps output buffered before the action out of the capture.
    std::fflush(stdout);
    char path[] = "/tmp/zt7310-stdout-XXXXXX";
    const int capture = mkstemp(path);
    if (capture < 0) throw std::runtime_error("cannot create a capture file");
    // The original fd 1 is kept so it can be put back once the action has run.
    const int saved = dup(STDOUT_FILENO);
    dup2(capture, STDOUT_FILENO);
    action();
    // No flush here: what the action leaves in the stdio buffer is not captured.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(capture);
    // The file is read only after fd 1 is restored and the capture descriptor closed.
    std::string captured = readFile(path);
    unlink(path);
    return captured;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeConfig(const std::string& bytes) { writeFile(std::string("etc/") + kConfigFileName, bytes); }

std::string loadErrorLine() { return gbk("配置载入错误：") + "Zt7310Driver.ini\n"; }
std::string cannotOpenLine() { return gbk("无法打开文件") + "./etc/Zt7310Driver.ini\n"; }

void ConfigTest::SetUp() {
    previousDirectory_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "zt7310-config-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it is given the string's own buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::create_directory(std::filesystem::path(directory_) / "etc");
    std::filesystem::current_path(directory_);
}

void ConfigTest::TearDown() {
    // When SetUp failed before recording anything there is nothing to undo; if mkdtemp failed,
    // directory_ stays empty and only the working directory is restored.
    if (previousDirectory_.empty()) return;
    std::filesystem::current_path(previousDirectory_);
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
}

bool ConfigTest::read(const std::string& section, EntryTable& table) {
    return readSection(kConfigFileName, reinterpret_cast<const unsigned char*>(section.c_str()), table);
}

void ConfigTest::fillDriverWithMarkers() {
    for (int slot = 0; slot < kBufferedSlots; ++slot) {
        // Each slot gets kMaxSequenceLength copies of a letter chosen by its index, then a 00; for
        // example, slot 27 is filled with 'b'.
        std::memset(g_driver.sequences[slot], 'a' + slot % 26, kMaxSequenceLength);
        g_driver.sequences[slot][kMaxSequenceLength] = 0;
    }
    std::memset(g_driver.currency, '#', kMaxSequenceLength);
    g_driver.currency[kMaxSequenceLength] = 0;
    // Distinct counter values, so a load that touched any of them would show.
    g_driver.line = 11;
    g_driver.column = 22;
    g_driver.pageLength = 33;
}

}  // namespace zt7310::testing
