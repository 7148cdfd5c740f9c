// What the line checks share: a clock, a function run later on a thread of its own (as an
// application's other thread calls cancel()), and a few words for the checks' messages.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace linetest {

// How soon after cancel() a wait must have ended. The line promises 100 ms; under Wine on
// a busy machine each call that goes through Wine's server (closing a socket, cancelling
// an operation) may add tens of milliseconds, so the checks allow this much: still far
// below the write timeouts of 10 to 20 s that a cancel() not heard would wait out.
constexpr long kCancelMillis = 250;

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    long millis() const {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Runs work after delayMillis on a thread of its own; the destructor waits for it.
class Later {
public:
    Later(int delayMillis, std::function<void()> work) : delay_(delayMillis), work_(std::move(work)) {
        thread_ = CreateThread(nullptr, 0, &Later::run, this, 0, nullptr);
    }
    ~Later() { join(); }
    Later(const Later&) = delete;
    Later& operator=(const Later&) = delete;

    bool started() const { return thread_ != nullptr; }
    void join() {
        if (thread_ == nullptr) return;
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }

private:
    static DWORD WINAPI run(void* self) {
        auto* later = static_cast<Later*>(self);
        Sleep(static_cast<DWORD>(later->delay_));
        later->work_();
        return 0;
    }

    int delay_;
    std::function<void()> work_;
    HANDLE thread_ = nullptr;
};

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace linetest
