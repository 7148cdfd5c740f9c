// What a printer sends back during a job (status bytes, answers): the first bytes kept,
// the rest only counted, so that a talkative peer cannot fill the process's memory.
#pragma once

#include <cstddef>
#include <vector>

namespace zt7310::line {

class ReceivedBytes {
public:
    static constexpr std::size_t kKept = 4096;

    void clear() {
        kept_.clear();
        total_ = 0;
    }

    void add(const unsigned char* bytes, std::size_t length) {
        total_ += length;
        const std::size_t room = kKept - kept_.size();
        kept_.insert(kept_.end(), bytes, bytes + (length < room ? length : room));
    }

    const std::vector<unsigned char>& kept() const { return kept_; }
    std::size_t total() const { return total_; }

private:
    std::vector<unsigned char> kept_;
    std::size_t total_ = 0;
};

}  // namespace zt7310::line
