#include "event_waiter.h"

#include "system_text.h"

namespace zt7310::line::win32 {

EventWaiter::EventWaiter() {
    // Manual reset: it stays set until clear(), whoever waits meanwhile.
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event_ == nullptr) unusable_ = failedBecause("cannot make the line's cancel event", GetLastError());
}

EventWaiter::~EventWaiter() {
    if (event_ != nullptr) CloseHandle(event_);
}

void EventWaiter::interrupt() {
    if (event_ != nullptr) SetEvent(event_);
}

void EventWaiter::clear() {
    if (event_ != nullptr) ResetEvent(event_);
}

bool EventWaiter::interrupted() const {
    return event_ != nullptr && WaitForSingleObject(event_, 0) == WAIT_OBJECT_0;
}

Waiter::Wake EventWaiter::wait(HANDLE object, const Deadline& deadline, DWORD* error) {
    if (event_ == nullptr) {
        *error = ERROR_INVALID_HANDLE;
        return Wake::failed;
    }
    // The object comes first: when both are signalled, what the line did is counted
    // before the interruption is seen (by the next wait, at once).
    const HANDLE objects[] = {object, event_};
    const DWORD woken = WaitForMultipleObjects(2, objects, FALSE, static_cast<DWORD>(deadline.remainingMillis()));
    switch (woken) {
        case WAIT_OBJECT_0: return Wake::ready;
        case WAIT_OBJECT_0 + 1: return Wake::interrupted;
        case WAIT_TIMEOUT: return Wake::timedOut;
        default: *error = GetLastError(); return Wake::failed;
    }
}

Waiter::Wake EventWaiter::pause(int millis, const Deadline& deadline) {
    if (event_ == nullptr) return Wake::failed;
    const int left = deadline.remainingMillis();
    const bool last = left <= millis;
    const DWORD woken = WaitForSingleObject(event_, static_cast<DWORD>(last ? left : millis));
    if (woken == WAIT_OBJECT_0) return Wake::interrupted;
    if (woken != WAIT_TIMEOUT) return Wake::failed;
    return last ? Wake::timedOut : Wake::ready;
}

}  // namespace zt7310::line::win32
