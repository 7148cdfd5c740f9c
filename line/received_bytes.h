// What a printer sends back during a job (status bytes, answers): the first bytes kept,
// the rest only counted, so that a talkative peer cannot fill the process's memory.
#pragma once

#include <cstddef>
#include <vector>

namespace zt7310::line {

class ReceivedBytes {
public:
    static constexpr std::size_t kKept = 4096;
    // The last bytes are kept as well, for the reply to a status request.
    static constexpr std::size_t kTail = 16;

    void clear() {
        kept_.clear();
        tail_.clear();
        total_ = 0;
    }

    void add(const unsigned char* bytes, std::size_t length) {
        total_ += length;
        const std::size_t room = kKept - kept_.size();
        kept_.insert(kept_.end(), bytes, bytes + (length < room ? length : room));
        const std::size_t recent = length < kTail ? length : kTail;
        tail_.insert(tail_.end(), bytes + (length - recent), bytes + length);
        if (tail_.size() > kTail) tail_.erase(tail_.begin(), tail_.begin() + static_cast<long>(tail_.size() - kTail));
    }

    // The count bytes that came after the first since of them (since + count <= total,
    // and total - since <= kTail); empty otherwise.
    std::vector<unsigned char> after(std::size_t since, std::size_t count) const {
        if (since > total_ || total_ - since > tail_.size() || total_ - since < count) return {};
        const auto first = tail_.end() - static_cast<long>(total_ - since);
        return {first, first + static_cast<long>(count)};
    }

    const std::vector<unsigned char>& kept() const { return kept_; }
    std::size_t total() const { return total_; }

private:
    std::vector<unsigned char> kept_;
    std::vector<unsigned char> tail_;
    std::size_t total_ = 0;
};

}  // namespace zt7310::line
