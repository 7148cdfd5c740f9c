// The interpreter alone, on a port that only counts: CPU nanoseconds per request, and heap
// allocations per request. A request runs as execute's native side does: the bridge's
// copies of the command and text arrays (through a stand-in JNI environment), then the
// interpreter. Prints a Markdown table on standard output; exits with 3 when a request of
// up to 1 KiB allocates (not with --quick, which only proves that everything runs).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "clock.h"
#include "driver_state.h"
#include "interpreter.h"
#include "java_bytes.h"
#include "port.h"

// Every heap allocation is counted; operator new allocates through malloc. glibc's own
// allocator under its internal names does the work.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace {
std::atomic<unsigned long> g_allocations{0};
}  // namespace

extern "C" void* malloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

// The port counts writes and bytes; nothing measured waits.
namespace {
unsigned long g_writes = 0;
unsigned long g_bytes = 0;
}  // namespace

namespace zt7310 {
int portOpen() { return 0; }
int portClose() { return 0; }
int portStatus(int) { return 0; }
int portSend(const unsigned char*, int length) {
    if (length <= 0) return 0;
    ++g_writes;
    g_bytes += static_cast<unsigned long>(length);
    return length;
}
bool portBound() { return true; }
bool portFaulted() { return false; }
void sleepMillis(unsigned) {}
}  // namespace zt7310

namespace {

using namespace zt7310;

// Just enough of a JNI environment for the bridge's copies: a handle is a std::string.
const std::string& arrayOf(jarray array) { return *reinterpret_cast<const std::string*>(array); }
jsize JNICALL getArrayLength(JNIEnv*, jarray array) { return static_cast<jsize>(arrayOf(array).size()); }
void JNICALL getByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize length, jbyte* buffer) {
    std::memcpy(buffer, arrayOf(array).data() + start, static_cast<std::size_t>(length));
}
JNINativeInterface_ makeFunctions() {
    JNINativeInterface_ functions{};
    functions.GetArrayLength = getArrayLength;
    functions.GetByteArrayRegion = getByteArrayRegion;
    return functions;
}
const JNINativeInterface_ g_functions = makeFunctions();
JNIEnv g_env{&g_functions};
jbyteArray handleOf(const std::string& bytes) { return reinterpret_cast<jbyteArray>(const_cast<std::string*>(&bytes)); }

void setSequence(unsigned char (&destination)[kSequenceSize], const char* bytes) {
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, bytes, std::strlen(bytes));
}

void loadSection() {
    static const char* const kSequences[kLoadedSlots] = {
        "\r", "\n", "\x0C", "\x1Bw1", "\x1B" "E", "\x1B" "F\x1B" "H\x1BP", "\x1B\x20\x30", "\x1B" "3",
        "\x1B(c", "\x1B" "C", "\x1B(V", "\x1B(v", "\x1B$", "\x1B\\", "\x13", "\x11", "\x1B" "9", "\x1B" "8",
        "\x1BW1", "\x1BW0", "\x1Bw0", "\x1Bw1\x1BW1", "\x1Bw0\x1BW0", "\x1B" "F", "\x1B@", "\x1B\x19" "4",
        "\x1C&", "\x07", "\x1CW\x03", "\x1CW0", "\x1B-1", "\x1B-0", "\x1B@\x1B" "2", "\x1B\x19" "1", "\x1B!\x04",
    };
    for (int slot = 0; slot < kLoadedSlots; ++slot) setSequence(g_driver.sequences[slot], kSequences[slot]);
}

struct BenchRequest {
    std::string name;
    std::string command;
    std::string text;
    const char* currency = "\xA3\xA4";  // ￥
    bool allocationFree = false;        // a request of up to 1 KiB must not allocate
};

// A page of statement lines, each amount after currency, cut to exactly size bytes.
std::string pageText(std::size_t size, const char* currency) {
    std::string page;
    for (int line = 1; page.size() < size; ++line) {
        char text[128];
        std::snprintf(text, sizeof text, "%04d  2026-12-%02d  TRANSFER TO ACCOUNT %06d   %s%8d.%02d\r\n", line,
                      1 + line % 28, 100000 + line * 37, currency, line * 113 % 100000, line % 100);
        page += text;
    }
    page.resize(size);
    return page;
}

// Amounts of 16 bytes each, "AMOUNT $1234.56 ", cut to exactly size bytes.
std::string amounts(std::size_t size) {
    std::string text;
    while (text.size() < size) text += "AMOUNT $1234.56 ";
    text.resize(size);
    return text;
}

// The representative requests of the JVM measurements, and texts of growing size.
std::vector<BenchRequest> requests() {
    const std::string thirtyKeywords =
        "CR BOLDFONT DUWIDTH DUHEIGHT CPI 12 LPI 30 ABSCOL 5 NOBOLDFONT NODUWIDTH NODUHEIGHT NORMFONT "
        "COMPRESS NOGBK UNDERLINE NOUNDERLINE TRIWIDTH NOTRIWIDTH PAGDETECT NOPAGDETECT NOPAUSE "
        "TOPMARGIN 70 PAGELEN 66 RLTCOL 2 DUHEIGHTWIDTH NODUHEIGHTWIDTH LF CR BOLDFONT NOBOLDFONT LF";
    std::vector<BenchRequest> all = {
        {"short styled line with '$'", "CR BOLDFONT DUWIDTH", "TOTAL DUE $1,234.56"},
        {"CPI, LPI, ABSCOL, 40-byte text", "CR CPI 12 LPI 30 ABSCOL 10", "Acct 6222 0012 3456 7890  Amt 500.00 OK."},
        {"ABSROW feeding 60 lines", "PAGELEN 66 ABSROW 127", ""},
        {"30 keywords", thirtyKeywords, ""},
        {"4 KiB text", "CR", pageText(4096, "")},
        {"4 KiB text, a '$' in each of its 64 lines", "CR", pageText(4096, "$")},
    };
    for (std::size_t size : {16, 256, 1024}) {
        const std::string bytes = std::to_string(size) + " B";
        all.push_back({"text " + bytes + ", no '$'", "", std::string(size, 'A')});
        all.push_back({"text " + bytes + ", one '$' in 16, as yuan", "", amounts(size)});
        all.push_back({"text " + bytes + ", all '$' as dollar glyph", "", std::string(size, '$'), "$"});
    }
    for (BenchRequest& request : all) {
        request.allocationFree = request.command.size() <= 1024 && request.text.size() <= 1024;
    }
    return all;
}

void runRequest(benchmark::State& state, const BenchRequest& request) {
    setSequence(g_driver.currency, request.currency);
    const unsigned long writesBefore = g_writes;
    const unsigned long bytesBefore = g_bytes;
    const unsigned long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        const ShortJavaBytes command(&g_env, handleOf(request.command));
        const TextJavaBytes text(&g_env, handleOf(request.text));
        if (interpretCommands(command.get(), text.get()) != 0) {
            state.SkipWithError("the request failed");
            break;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["writes"] = static_cast<double>(g_writes - writesBefore) / runs;
    state.counters["bytes"] = static_cast<double>(g_bytes - bytesBefore) / runs;
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocationsBefore) / runs;
    state.counters["allocation_free"] = request.allocationFree ? 1 : 0;
}

double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? 0.0 : static_cast<double>(found->second);
}

// The library's usual console lines on standard error; at the end, a Markdown table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    // With quick, the runs are too brief to tell the driver's allocations from the
    // benchmark library's own: no verdict is given.
    explicit TableReporter(bool quick) : quick_(quick) { SetOutputStream(&std::cerr); }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) runs_.push_back(run);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n### The interpreter alone, on a counting port\n\n");
        std::printf("| request | CPU ns per request | writes | bytes | heap allocations per request | none (≤ 1 KiB) |\n");
        std::printf("|---|--:|--:|--:|--:|:-:|\n");
        for (const Run& run : runs_) {
            if (run.error_occurred) {
                std::printf("| %s | failed: %s | | | | NO |\n", run.benchmark_name().c_str(), run.error_message.c_str());
                allMet_ = false;
                continue;
            }
            // CPU time: on a shared machine, time spent waiting for a core is not the driver's.
            const double nanos = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            const double allocations = counter(run, "allocations");
            const char* verdict = "";
            // A request does the same each time it runs: an allocation of the driver's shows
            // as one or more per request, the benchmark library's own as a small fraction.
            if (!quick_ && counter(run, "allocation_free") != 0) {
                const bool none = allocations < 0.5;
                allMet_ = allMet_ && none;
                verdict = none ? "yes" : "NO";
            }
            std::printf("| %s | %.1f | %.0f | %.0f | %.2f | %s |\n", run.benchmark_name().c_str(), nanos,
                        counter(run, "writes"), counter(run, "bytes"), allocations, verdict);
        }
    }

    bool allMet() const { return allMet_; }

private:
    bool quick_;
    std::vector<Run> runs_;
    bool allMet_ = true;
};

}  // namespace

// --quick runs each benchmark briefly and checks nothing. Other arguments go to the
// benchmark library.
int main(int argc, char** argv) {
    bool quick = false;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else {
            arguments.push_back(argv[i]);
        }
    }
    std::string minTime = "--benchmark_min_time=0.001";
    if (quick) arguments.push_back(minTime.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    loadSection();
    for (const BenchRequest& request : requests()) {
        benchmark::RegisterBenchmark(request.name.c_str(), runRequest, request);
    }
    TableReporter reporter(quick);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (quick) {
        std::printf("\n(--quick: no target is checked)\n");
        return 0;
    }
    std::printf(reporter.allMet() ? "\nNo allocation up to 1 KiB: met.\n" : "\nNo allocation up to 1 KiB: MISSED.\n");
    return reporter.allMet() ? 0 : 3;
}
