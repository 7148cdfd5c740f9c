/*
 * Keeps each iteration run as the console reporter prints it on standard error. At Finalize it
 * prints one Markdown row per kept run on standard output, built from the counters the benchmark
 * body set. A failed run, or a targeted run with any allocation, clears allMet_, so allTargetsMet
 * is final only after Finalize.
 */
#include "markdown_reporter.h"

#include <cstdio>
#include <iostream>

namespace zt7310::bench {

namespace {

// At 30 keywords and 900 ns the per-keyword column shows 30.0; at fewer than 10 keywords it stays
// empty.
constexpr double kKeywordRequest = 10;

// A counter the run never set reads as 0, so a run without allocation_target gets no verdict.
double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? 0.0 : static_cast<double>(found->second);
}

// Nanoseconds of CPU time per iteration: on a shared machine, time spent waiting for a core
// is not the driver's.
double nanosPerRun(const benchmark::BenchmarkReporter::Run& run) {
    return run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
}

}  // namespace

MarkdownReporter::MarkdownReporter() { SetOutputStream(&std::cerr); }

void MarkdownReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows, such as the means of repetitions, are dropped to keep one row per run.
        if (run.run_type == Run::RT_Iteration) runs_.push_back(run);
    }
}

void MarkdownReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\n### The interpreter alone, on a counting port\n\n");
    std::printf("| request | CPU ns per request | writes | bytes | keywords | ns per keyword | heap allocations "
                "per request | no allocation (≤ 1 KiB) |\n");
    std::printf("|---|--:|--:|--:|--:|--:|--:|:-:|\n");
    for (const Run& run : runs_) {
        if (run.error_occurred) {
            std::printf("| %s | failed: %s | | | | | | NO |\n", run.benchmark_name().c_str(), run.error_message.c_str());
            allMet_ = false;
            continue;
        }
        const double nanos = nanosPerRun(run);
        const double keywords = counter(run, "keywords");
        const double allocations = counter(run, "allocations");
        // Per keyword only where the keywords are the request's work, not its text or feeds.
        char perKeyword[32] = "";
        if (keywords >= kKeywordRequest) std::snprintf(perKeyword, sizeof perKeyword, "%.1f", nanos / keywords);
        const char* verdict = "";
        if (counter(run, "allocation_target") != 0) {
            // The count must be exactly zero: an average of 0.01 allocations per iteration still
            // fails.
            const bool met = allocations == 0;
            allMet_ = allMet_ && met;
            verdict = met ? "yes" : "NO";
        }
        std::printf("| %s | %.1f | %.0f | %.0f | %.0f | %s | %.2f | %s |\n", run.benchmark_name().c_str(), nanos,
                    counter(run, "writes"), counter(run, "bytes"), keywords, perKeyword, allocations, verdict);
    }
}

}  // namespace zt7310::bench
