// Loads Zt7310.dll as a JVM of the build's target would and drives it through a JNI
// environment of our own: the log line of a missing configuration file, a request printed
// with a section read from .\etc\Zt7310Driver.ini, and on 32-bit x86 a balanced stack
// across every native method.
// Run it in an empty folder that holds it and the DLL; it writes etc\ and log.txt there.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checks.h"
#include "fake_jni.h"
#include "hex.h"
#include "native_methods.h"
#if defined(__i386__)
#include "measured_call.h"
#endif

using namespace smoke;

namespace {

// Two sections as a Windows editor saves them, with CR LF; only P1 is asked for.
const std::string kConfiguration =
    "[P0]\r\n"
    "\xBA\xDA\xCC\xE5" "=\\x1BF\r\n"  // 黑体 (bold)
    "\r\n"
    "[P1]\r\n"
    "\xBA\xDA\xCC\xE5" "=\\x1BE\r\n"  // 黑体 (bold): ESC E
    "\xBB\xF5\xB1\xD2\xB7\xFB\xBA\xC5\xB1\xE0\xC2\xEB" "=\xA3\xA4\r\n";  // 货币符号编码 (currency) = ￥

// The log line of a missing configuration file, written in text mode.
const std::string kMissingFileLog =
    "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE"  // 无法打开文件
    ".\\etc\\Zt7310Driver.ini\r\n";

std::string readFile(const char* path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path, "rb")) {
        char buffer[512];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
        std::fclose(file);
    }
    return bytes;
}

bool writeFile(const char* path, const std::string& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

Word bytes(const std::string& content) { return word(fakeByteArray(content)); }

std::string describe(const std::vector<PortCall>& calls) {
    std::string text;
    for (const PortCall& call : calls) text += call.method + "(" + std::to_string(call.port) + ") " + zt7310::testing::toHex(call.bytes) + "; ";
    return text;
}

void expectCalls(Checks& checks, const std::string& what, const std::vector<PortCall>& expected) {
    const std::vector<PortCall>& actual = portCalls();
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i) {
        same = actual[i].method == expected[i].method && actual[i].port == expected[i].port &&
               actual[i].bytes == expected[i].bytes;
    }
    checks.expect(same, what + ": " + describe(actual) + (same ? "" : " expected " + describe(expected)));
    forgetPortCalls();
}

void checkMissingConfiguration(NativeMethods& driver, Checks& checks) {
    checks.expect(GetFileAttributesA("etc") == INVALID_FILE_ATTRIBUTES && GetFileAttributesA("log.txt") ==
                      INVALID_FILE_ATTRIBUTES, "the run starts without etc and log.txt");
    checks.expect(driver.call("readCfg", {bytes("P1")}) == -1, "readCfg without a configuration file answers -1");
    checks.expect(readFile("log.txt") == kMissingFileLog,
                  "log.txt holds the missing file's line ending in CR LF: " + zt7310::testing::toHex(readFile("log.txt")));
}

void checkRequest(NativeMethods& driver, Checks& checks) {
    checks.expect(CreateDirectoryA("etc", nullptr) && writeFile("etc\\Zt7310Driver.ini", kConfiguration),
                  "etc\\Zt7310Driver.ini written");
    checks.expect(driver.call("initialize", {word(fakePort()), word(25), word(0)}) == 0,
                  "initialize with code 25 answers 0");
    checks.expect(driver.call("readCfg", {bytes("P1")}) == 0, "readCfg P1 answers 0");
    checks.expect(driver.call("readCfg", {bytes("NONE")}) == -2,
                  "readCfg of a missing section answers -2 and keeps P1's sequences");
    checks.expect(driver.call("deviceOpen", {}) == 0, "deviceOpen answers 0");
    checks.expect(driver.call("execute", {bytes("BOLDFONT ABSCOL 5"), bytes("$12"), word(0), word(nullptr),
                                          word(nullptr)}) == 0,
                  "execute answers 0");
    expectCalls(checks, "open, then bold from P1, four spaces to column 5, the text with the currency bytes for $",
                {{"open", 2, ""}, {"write", 2, "\x1B" "E"}, {"write", 2, "    "}, {"write", 2, "\xA3\xA4" "12"}});
}

void checkConnectionEnd(NativeMethods& driver, Checks& checks) {
    checks.expect(driver.call("getVersion", {word(nullptr)}) == 0, "getVersion answers 0");
    checks.expect(driver.call("getInformation", {word(nullptr)}) == 0, "getInformation answers 0");
    checks.expect(driver.call("deviceClose", {}) == kCloseAnswer, "deviceClose answers what close answered");
    checks.expect(driver.call("release", {}) == 0 && liveGlobalRefs() == 0,
                  "release answers 0 and deletes the port's global reference");
    expectCalls(checks, "only close reaches the port", {{"close", 2, ""}});
}

}  // namespace

int main() {
    Checks checks;
    HMODULE dll = LoadLibraryA("Zt7310.dll");
    checks.expect(dll != nullptr, "LoadLibrary finds Zt7310.dll");
    if (dll == nullptr) return checks.finish();
    NativeMethods driver(dll, checks);
#if defined(__i386__)
    // The stack balance means something only where conventions differ: 32-bit x86.
    checkStackMeasurement(checks);
#endif
    checkMissingConfiguration(driver, checks);
    checkRequest(driver, checks);
    checkConnectionEnd(driver, checks);
    return checks.finish();
}
