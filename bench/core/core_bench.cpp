// The interpreter alone, on a port that only counts: nanoseconds per request and per
// keyword, and heap allocations per request. A request runs as execute's native side does:
// the bridge's copies of the command and text arrays, then the interpreter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_section.h"
#include "counting_port.h"
#include "fake_java_arrays.h"
#include "java_bytes.h"
#include "markdown_reporter.h"
#include "requests.h"
#include "zt7310/interpreter.h"

namespace zt7310::bench {

namespace {

int executeNatively(FakeByteArray& command, FakeByteArray& text) {
    const ShortJavaBytes commandBytes(fakeEnv(), command.handle());
    const TextJavaBytes textBytes(fakeEnv(), text.handle());
    return interpretPaddedCommands(commandBytes.padded(), textBytes.padded());
}

void runRequest(benchmark::State& state, const BenchRequest& request) {
    if (request.currency == Currency::kDollar) {
        useDollarCurrency();
    } else {
        useYuanCurrency();
    }
    FakeByteArray command(request.command);
    FakeByteArray text(request.text);
    const PortCounts before = portCounts();
    const unsigned long allocationsBefore = allocationCount();
    for (auto _ : state) {
        if (executeNatively(command, text) != 0) {
            state.SkipWithError("the request failed");
            break;
        }
    }
    const unsigned long allocations = allocationCount() - allocationsBefore;
    const double runs = static_cast<double>(state.iterations());
    state.counters["keywords"] = keywordCount(request.command);
    state.counters["writes"] = static_cast<double>(portCounts().writes - before.writes) / runs;
    state.counters["bytes"] = static_cast<double>(portCounts().bytes - before.bytes) / runs;
    state.counters["allocations"] = static_cast<double>(allocations) / runs;
    state.counters["allocation_target"] = request.allocationTarget ? 1 : 0;
}

void registerAll() {
    std::vector<BenchRequest> requests = representativeRequests();
    for (BenchRequest& request : textRequests()) requests.push_back(request);
    for (const BenchRequest& request : requests) {
        benchmark::RegisterBenchmark(request.name.c_str(), runRequest, request);
    }
}

}  // namespace

}  // namespace zt7310::bench

// --quick runs each benchmark briefly and never fails on a target: it only proves that
// everything builds and runs. Other arguments go to the benchmark library.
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

    zt7310::bench::loadBenchSection();
    zt7310::bench::registerAll();
    zt7310::bench::MarkdownReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.allTargetsMet()) {
        std::printf("\nCore targets: MISSED (see the table above).\n");
        return quick ? 0 : 3;
    }
    std::printf("\nCore targets: all met.\n");
    return 0;
}
