// A fixed, seeded corpus of print requests run through the interpreter on a port and a
// clock that log every call: writes (their bytes, or for long ones their length, digest and
// ends), status questions and their answers, waits, opens and closes, what went to the
// console, each request's result and the print position after it. Two builds that write the
// same log behave the same towards the printer. The log is compared with a golden one
// (compare_log.sh); any change of behaviour shows as its first differing request.
//
// Usage: request_corpus LOGFILE
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "clock.h"
#include "driver_state.h"
#include "interpreter.h"
#include "port.h"

namespace {

using namespace zt7310;

constexpr int kRequests = 3000;
constexpr int kRequestsPerSection = 200;
// Writes up to this length are logged byte for byte; longer ones by digest.
constexpr std::size_t kLoggedInFull = 48;

std::FILE* g_logFile = nullptr;

// The log is written line by line; a run of identical lines (a feed of many single-line
// writes) is written once with its count.
struct Log {
    std::string line;      // being built
    std::string previous;  // the last complete line
    long repeats = 0;      // how often previous occurred in a row
};
Log g_log;

void flushRepeats() {
    if (g_log.repeats == 0) return;
    std::fputs(g_log.previous.c_str(), g_logFile);
    if (g_log.repeats > 1) std::fprintf(g_logFile, " (x%ld)", g_log.repeats);
    std::fputc('\n', g_logFile);
    g_log.repeats = 0;
}

void endLine() {
    if (g_log.line == g_log.previous && g_log.repeats > 0) {
        ++g_log.repeats;
    } else {
        flushRepeats();
        g_log.previous = g_log.line;
        g_log.repeats = 1;
    }
    g_log.line.clear();
}

// printf into the line being built; a '\n' at the end of format completes it.
__attribute__((format(printf, 1, 2))) void logf(const char* format, ...) {
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    std::string text(buffer);
    const bool complete = !text.empty() && text.back() == '\n';
    if (complete) text.pop_back();
    g_log.line += text;
    if (complete) endLine();
}

std::uint64_t digest(const unsigned char* bytes, std::size_t length) {
    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3u;
    }
    return hash;
}

void logHex(const unsigned char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) logf(" %02X", bytes[i]);
}

// Short byte strings in full, long ones as length, digest, first and last 16 bytes.
void logBytes(const char* what, const unsigned char* bytes, std::size_t length) {
    logf("%s %zu:", what, length);
    if (length <= kLoggedInFull) {
        logHex(bytes, length);
    } else {
        logf(" digest %016llx head", static_cast<unsigned long long>(digest(bytes, length)));
        logHex(bytes, 16);
        logf(" tail");
        logHex(bytes + length - 16, 16);
    }
    logf("\n");
}

// A command as readable text: printable ASCII as it stands, other bytes as \xHH.
void logText(const char* what, const std::string& bytes) {
    g_log.line += what;
    g_log.line += " \"";
    for (unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
            g_log.line.push_back(static_cast<char>(byte));
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            g_log.line += escaped;
        }
    }
    g_log.line += "\"";
    endLine();
}

// The port of one request: bound or not, its answers, the call at which it throws, and a
// request it makes of the driver from within one of its writes.
struct Port {
    bool bound = true;
    bool faulted = false;
    int calls = 0;
    int throwOnCall = 0;
    int openAnswer = 0;
    int closeAnswer = 0;
    std::deque<int> statusAnswers;  // then 0
    int nestedOnWrite = 0;          // the write after which the nested request runs
    int writes = 0;
    std::string nestedCommand;
    std::string nestedText;
};

Port g_port;

bool raises() {
    ++g_port.calls;
    if (g_port.calls == g_port.throwOnCall) {
        g_port.faulted = true;
        logf("  throws\n");
    }
    return g_port.faulted;
}

int runRequest(const std::string& command, const std::string& text) {
    return interpretCommands(reinterpret_cast<const unsigned char*>(command.c_str()),
                             reinterpret_cast<const unsigned char*>(text.c_str()));
}

}  // namespace

namespace zt7310 {

bool portBound() { return g_port.bound; }
bool portFaulted() { return g_port.faulted; }

int portOpen() {
    if (!g_port.bound || g_port.faulted) return -1;
    logf("  open\n");
    if (raises()) return -1;
    return g_port.openAnswer < 0 ? g_port.openAnswer : 0;
}

int portClose() {
    if (!g_port.bound || g_port.faulted) return -1;
    logf("  close -> %d\n", g_port.closeAnswer);
    if (raises()) return -1;
    return g_port.closeAnswer;
}

int portStatus(int query) {
    if (!g_port.bound || g_port.faulted) return -1;
    int answer = 0;
    if (!g_port.statusAnswers.empty()) {
        answer = g_port.statusAnswers.front();
        g_port.statusAnswers.pop_front();
    }
    logf("  status %d -> %d\n", query, answer);
    if (raises()) return -1;
    return answer;
}

int portSend(const unsigned char* bytes, int length) {
    if (length <= 0 || !g_port.bound || g_port.faulted) return 0;
    logBytes("  write", bytes, static_cast<std::size_t>(length));
    raises();
    if (++g_port.writes == g_port.nestedOnWrite && !g_port.faulted) {
        // A Java port may call the driver again from its write.
        const std::string command = g_port.nestedCommand;
        const std::string text = g_port.nestedText;
        g_port.nestedOnWrite = 0;
        logf("  nested request\n");
        const int result = runRequest(command, text);
        logf("  nested result %d\n", result);
    }
    return length;
}

void sleepMillis(unsigned milliseconds) { logf("  sleep %u\n", milliseconds); }

}  // namespace zt7310

namespace {

std::mt19937 g_random(7310);

// Only the generator's own outputs, so that the corpus is the same with every library.
unsigned pick(unsigned count) { return static_cast<unsigned>(g_random() % count); }

const char* const kKeywords[] = {
    "CR", "LF", "FF", "DUHEIGHT", "BOLDFONT", "NORMFONT", "CPI", "LPI", "TOPMARGIN", "PAGELEN", "ABSROW",
    "RLTROW", "ABSCOL", "RLTCOL", "PAUSE", "NOPAUSE", "PAGDETECT", "NOPAGDETECT", "DUWIDTH", "NODUWIDTH",
    "NODUHEIGHT", "DUHEIGHTWIDTH", "NODUHEIGHTWIDTH", "NOBOLDFONT", "RESET", "TRIWIDTH", "NOTRIWIDTH",
    "UNDERLINE", "NOUNDERLINE", "INIT", "INP", "COMPRESS", "NOGBK",
};
constexpr unsigned kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
// Keywords that take a number, more often followed by one.
const char* const kArgumentKeywords[] = {"CPI", "LPI", "TOPMARGIN", "PAGELEN", "ABSROW", "RLTROW", "ABSCOL", "RLTCOL"};

std::string randomBytes(std::size_t count, bool allowZero) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char byte = static_cast<unsigned char>(pick(256));
        if (byte == 0 && !allowZero) byte = 0x1B;
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

void setSequence(unsigned char* buffer, const std::string& bytes) {
    std::memset(buffer, 0, kSequenceSize);
    std::memcpy(buffer, bytes.data(), bytes.size() < kSequenceSize ? bytes.size() : kSequenceSize - 1);
}

// The configurations the corpus runs under, in turn.
void loadSection(int number) {
    for (auto& slot : g_driver.sequences) setSequence(slot, "");
    setSequence(g_driver.currency, "");
    const auto set = [](int slot, const std::string& bytes) { setSequence(g_driver.sequences[slot], bytes); };
    const auto typical = [&set] {
        set(0, "\x0D");
        set(1, "\x0A");
        set(2, "\x0C");
        set(3, "\x1B\x77\x31");
        set(4, "\x1B\x45");
        set(5, "\x1B\x46");
        set(6, "\x1B\x20\x30");
        set(7, "\x1B\x33");
        set(18, "\x1B\x57\x31");
        set(19, "\x1B\x57\x30");
        set(20, "\x1B\x77\x30");
        set(23, "\x1B\x46");
        set(24, "\x1B\x40");
        set(34, "\x1B\x21\x04\x01");
    };
    switch (number % 6) {
        case 0:  // the usual printer, yuan sign
            typical();
            setSequence(g_driver.currency, "\xA3\xA4");
            break;
        case 1:  // dollar sign
            typical();
            setSequence(g_driver.currency, "$");
            break;
        case 2:  // every slot and the currency code full, 127 bytes
            for (int slot = 0; slot < kLoadedSlots; ++slot) set(slot, randomBytes(kMaxSequenceLength, false));
            setSequence(g_driver.currency, randomBytes(kMaxSequenceLength, false));
            break;
        case 3:  // no currency code, empty positioning slots, short prefixes with 00 in them
            set(3, "\x1B");
            set(6, std::string("\x1B\x00\x30", 3));
            set(7, randomBytes(kMaxSequenceLength, false));
            set(34, "\x1B");
            set(24, "\x1B\x40");
            break;
        case 4:  // a several-byte currency code, and sequences of one byte each
            for (int slot = 0; slot < kLoadedSlots; ++slot) set(slot, std::string(1, static_cast<char>(0x40 + slot)));
            setSequence(g_driver.currency, "EUR");
            break;
        default:  // a two-byte code that is not the yuan sign, and '$' itself in a sequence
            typical();
            set(4, "$");
            setSequence(g_driver.currency, "\xA3\x24");
            break;
    }
    logf("section %d\n", number % 6);
}

std::string number() {
    const unsigned kind = pick(16);
    if (kind < 8) return std::to_string(pick(130));
    switch (kind) {
        case 8: return std::to_string(pick(300));
        case 9: return std::to_string(4294967296ull + pick(300));        // wraps to a small value
        case 10: return std::to_string(4294967296ull - 1 - pick(70000));  // wraps negative
        case 11: return std::to_string((static_cast<unsigned long long>(g_random()) << 20) + g_random());  // huge
        case 12: return "00" + std::to_string(pick(99));
        case 13: return "-" + std::to_string(pick(10));
        case 14: return std::to_string(pick(9)) + "a";
        default: return std::to_string(2147483600ull + pick(100));       // near the 32-bit edge
    }
}

std::string token() {
    const unsigned kind = pick(24);
    if (kind < 11) return kKeywords[pick(kKeywordCount)];
    if (kind < 16) {
        const std::string keyword = kArgumentKeywords[pick(8)];
        // TOPMARGIN takes 70..999 only; give it such numbers too.
        if (keyword == "TOPMARGIN" && pick(2) == 0) return keyword + " " + std::to_string(60 + pick(950));
        return keyword + " " + number();
    }
    if (kind < 18) return number();
    if (kind == 18) {
        std::string keyword = kKeywords[pick(kKeywordCount)];
        if (pick(2) == 0) {
            for (char& c : keyword) c = static_cast<char>(c | 0x20);
        } else {
            keyword = keyword.substr(1) + keyword[0];
        }
        return keyword;
    }
    if (kind == 19) return std::string(kKeywords[pick(kKeywordCount)]) + "\r\n";
    if (kind == 20) return pick(2) == 0 ? "\xA3\xA4" : "BOLD\tFONT";
    if (kind == 21) return std::string(1 + pick(40), static_cast<char>('A' + pick(26)));
    if (kind == 22) return pick(3) == 0 ? "INIT" : "INP";
    return randomBytes(1 + pick(6), false) + "CR";
}

std::string command() {
    std::string command;
    if (pick(10) == 0) command.append(1 + pick(3), ' ');
    const unsigned tokens = pick(8) == 0 ? pick(60) : pick(10);
    for (unsigned t = 0; t < tokens; ++t) {
        if (t > 0) {
            const unsigned spaces = pick(20) == 0 ? 1 + pick(300) : 1 + pick(pick(6) == 0 ? 3 : 1);
            command.append(spaces, ' ');
        }
        command += token();
    }
    if (pick(8) == 0) command.append(1 + pick(70), ' ');
    return command;
}

std::string text() {
    const std::size_t sizes[] = {0, 1, 15, 16, 63, 64, 65, 127, 128, 1000, 1024, 1025, 4096, 4097, 8200};
    const std::size_t size = pick(4) == 0 ? sizes[pick(sizeof sizes / sizeof sizes[0])] : pick(120);
    const unsigned density = pick(5);  // none, 1 in 16, 1 in 4, 1 in 2, all
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const bool dollar = density == 4 || (density > 0 && pick(density == 1 ? 16 : density == 2 ? 4 : 2) == 0);
        if (dollar) {
            text.push_back('$');
        } else if (pick(3000) == 0) {
            text.push_back('\0');  // ends the text as the bridge's copy would
        } else {
            text.push_back(static_cast<char>(pick(10) < 8 ? 'A' + pick(26) : 0x80 + pick(128)));
        }
    }
    return text;
}

void setUpPort() {
    g_port = Port{};
    g_port.bound = pick(40) != 0;
    if (pick(25) == 0) g_port.throwOnCall = 1 + static_cast<int>(pick(8));
    const int closeAnswers[] = {0, 0, 2, -1, -7};
    g_port.closeAnswer = closeAnswers[pick(5)];
    const unsigned answers = pick(3) == 0 ? pick(6) : 0;
    const int statusValues[] = {-1, -1, -5, 0, 3};
    for (unsigned i = 0; i < answers; ++i) g_port.statusAnswers.push_back(statusValues[pick(5)]);
    if (pick(30) == 0) {
        g_port.nestedOnWrite = 1 + static_cast<int>(pick(3));
        g_port.nestedCommand = command();
        g_port.nestedText = text();
    }
    logf("  port %s throw %d close %d status", g_port.bound ? "bound" : "unbound", g_port.throwOnCall,
                 g_port.closeAnswer);
    for (int answer : g_port.statusAnswers) logf(" %d", answer);
    if (g_port.nestedOnWrite != 0) {
        logf(" nested on write %d:", g_port.nestedOnWrite);
        logText(" command", g_port.nestedCommand);
        logBytes("  nested text", reinterpret_cast<const unsigned char*>(g_port.nestedText.data()),
                 g_port.nestedText.size());
    } else {
        logf("\n");
    }
}

void logState() {
    logf("  line %d column %d page %d\n", g_driver.line, g_driver.column, g_driver.pageLength);
    logBytes("  slot 6", g_driver.sequences[kSlotColumnSpacing], kSequenceSize);
    logBytes("  slot 7", g_driver.sequences[kSlotLineSpacing], kSequenceSize);
}

// What the pause path wrote to the console since the last call.
void logConsole(std::FILE* console) {
    std::fflush(stdout);
    std::string written;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, console)) > 0) written.append(buffer, got);
    std::clearerr(console);
    if (!written.empty()) logBytes("  console", reinterpret_cast<const unsigned char*>(written.data()), written.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: request_corpus LOGFILE\n");
        return 2;
    }
    g_logFile = std::fopen(argv[1], "wb");
    // The pause path writes the text to standard output: keep it in a file of its own.
    const std::string consolePath = std::string(argv[1]) + ".console";
    if (g_logFile == nullptr || std::freopen(consolePath.c_str(), "wb", stdout) == nullptr) {
        std::fprintf(stderr, "request_corpus: cannot write %s\n", argv[1]);
        return 2;
    }
    std::FILE* console = std::fopen(consolePath.c_str(), "rb");
    if (console == nullptr) return 2;

    for (int request = 0; request < kRequests; ++request) {
        if (request % kRequestsPerSection == 0) loadSection(request / kRequestsPerSection);
        const std::string commandBytes = command();
        const std::string textBytes = text();
        logf("request %d\n", request);
        logText("  command", commandBytes);
        logBytes("  text", reinterpret_cast<const unsigned char*>(textBytes.data()), textBytes.size());
        setUpPort();
        const int result = runRequest(commandBytes, textBytes);
        logConsole(console);
        logf("  result %d\n", result);
        logState();
    }
    std::fclose(console);
    std::remove(consolePath.c_str());
    flushRepeats();
    return std::fclose(g_logFile) == 0 ? 0 : 1;
}
