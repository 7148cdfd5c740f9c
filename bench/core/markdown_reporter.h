// Prints the benchmark library's usual console lines on standard error and, at the end, a
// Markdown table of the results on standard output.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace zt7310::bench {

class MarkdownReporter : public benchmark::ConsoleReporter {
public:
    MarkdownReporter();
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;
    bool allTargetsMet() const { return allMet_; }

private:
    std::vector<Run> runs_;
    bool allMet_ = true;
};

}  // namespace zt7310::bench
