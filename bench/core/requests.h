// The requests measured on the interpreter alone: the representative requests of the JVM
// measurements, and texts of growing size for counting heap allocations.
#pragma once

#include <string>
#include <vector>

namespace zt7310::bench {

enum class Currency { kYuan, kDollar };

struct BenchRequest {
    std::string name;
    std::string command;
    std::string text;
    Currency currency = Currency::kYuan;
    bool allocationTarget = false;  // the request must not allocate on the heap
};

std::vector<BenchRequest> representativeRequests();
std::vector<BenchRequest> textRequests();

// Tokens of the command that are keywords, not the numbers that follow some of them.
int keywordCount(const std::string& command);

}  // namespace zt7310::bench
