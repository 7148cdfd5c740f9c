// The device-answer seam fed by a test: answers as a device that no test machine has
// would give them (modem lines, a printer port, a serial line's output queue).
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "posix/system_queries.h"
#include "status_mapping.h"

namespace zt7310::line {

// What the fake device answers; shared with the queries made for each open.
struct FakeAnswers {
    std::mutex mutex;
    DeviceAnswer modem;
    // When not empty, each modem question takes the next lines instead; the last stays.
    std::deque<unsigned> modemScript;
    DeviceAnswer port;
    // Each drain question takes the next count; the last stays.
    std::deque<unsigned> queued{0};

    void setModem(unsigned lines) {
        const std::lock_guard<std::mutex> lock(mutex);
        modem = DeviceAnswer{};
        modem.value = lines;
    }
    void setPort(unsigned status) {
        const std::lock_guard<std::mutex> lock(mutex);
        port = DeviceAnswer{};
        port.value = status;
    }
};

class FakeQueries : public DeviceQueries {
public:
    explicit FakeQueries(std::shared_ptr<FakeAnswers> answers) : answers_(std::move(answers)) {}

    DeviceAnswer modemLines() override {
        const std::lock_guard<std::mutex> lock(answers_->mutex);
        if (answers_->modemScript.empty()) return answers_->modem;
        DeviceAnswer answer;
        answer.value = answers_->modemScript.front();
        if (answers_->modemScript.size() > 1) answers_->modemScript.pop_front();
        return answer;
    }
    DeviceAnswer printerPort() override {
        const std::lock_guard<std::mutex> lock(answers_->mutex);
        return answers_->port;
    }
    DeviceAnswer outputQueue() override {
        const std::lock_guard<std::mutex> lock(answers_->mutex);
        DeviceAnswer answer;
        answer.value = answers_->queued.front();
        if (answers_->queued.size() > 1) answers_->queued.pop_front();
        return answer;
    }

private:
    std::shared_ptr<FakeAnswers> answers_;
};

inline posix::QueriesFactory fakeQueries(std::shared_ptr<FakeAnswers> answers) {
    return [answers](int) { return std::make_unique<FakeQueries>(answers); };
}

}  // namespace zt7310::line
