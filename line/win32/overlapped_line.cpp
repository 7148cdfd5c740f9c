#include "overlapped_line.h"

#include <memory>
#include <vector>

#include "../reasons.h"
#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

// A piece that moved nothing (a driver that completes empty writes) is tried again after
// this long, not spun on.
constexpr int kRetryMillis = 10;
// How long a driver has to give up an operation after CancelIoEx: serial and parallel
// drivers do so at once.
constexpr DWORD kCancelGraceMillis = 2000;
// With the line's timeouts a read answers at once with what is there; this bounds a
// driver that does otherwise.
constexpr DWORD kReadMillis = 100;
constexpr DWORD kReadBytes = 4096;

}  // namespace

// One operation in flight. Its bytes and its OVERLAPPED belong to the driver until it
// completes, so they live on the heap and go only once it has.
struct OverlappedLine::Operation {
    OVERLAPPED overlapped{};
    std::vector<unsigned char> bytes;
};

OverlappedLine::OverlappedLine() {
    // Manual reset, as overlapped operations need.
    writeEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    readEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

OverlappedLine::~OverlappedLine() {
    close();
    // An operation the driver kept still names these events.
    if (!stuck_.empty()) return;
    if (writeEvent_ != nullptr) CloseHandle(writeEvent_);
    if (readEvent_ != nullptr) CloseHandle(readEvent_);
}

std::string OverlappedLine::unusable() const {
    if (!waiter_.unusable().empty()) return waiter_.unusable();
    if (writeEvent_ == nullptr || readEvent_ == nullptr) return "cannot make the line's events";
    return stuck_;
}

void OverlappedLine::adopt(HANDLE handle, const Use& use) {
    close();
    handle_ = handle;
    use_ = use;
    if (use_.pieceBytes == 0) use_.pieceBytes = 1;
    received.clear();
}

void OverlappedLine::close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

DWORD OverlappedLine::abandon(Operation* operation) {
    CancelIoEx(handle_, &operation->overlapped);
    if (WaitForSingleObject(operation->overlapped.hEvent, kCancelGraceMillis) != WAIT_OBJECT_0) {
        stuck_ = "the port's driver kept a cancelled operation; make a new port to use the line again";
        return 0;
    }
    DWORD moved = 0;
    GetOverlappedResult(handle_, &operation->overlapped, &moved, FALSE);
    return moved;
}

Waiter::Wake OverlappedLine::finish(Operation* operation, bool started, const Deadline& deadline, DWORD* moved,
                                    DWORD* error) {
    *moved = 0;
    if (!started && *error != ERROR_IO_PENDING) return Waiter::Wake::failed;
    const Waiter::Wake wake = started ? Waiter::Wake::ready : waiter_.wait(operation->overlapped.hEvent, deadline, error);
    if (wake != Waiter::Wake::ready) {
        *moved = abandon(operation);
        return wake;
    }
    if (!GetOverlappedResult(handle_, &operation->overlapped, moved, FALSE)) {
        *error = GetLastError();
        return Waiter::Wake::failed;
    }
    return Waiter::Wake::ready;
}

WriteOutcome OverlappedLine::write(const unsigned char* bytes, std::size_t length, int timeoutMillis) {
    if (!stuck_.empty()) return {0, false, stuck_};
    readAvailable();
    WriteOutcome outcome;
    Deadline stall(timeoutMillis);
    while (outcome.taken < length) {
        if (waiter_.interrupted()) return {outcome.taken, false, reason::kCancelled};
        const std::size_t left = length - outcome.taken;
        const std::size_t piece = left < use_.pieceBytes ? left : use_.pieceBytes;
        auto operation = std::make_unique<Operation>();
        operation->bytes.assign(bytes + outcome.taken, bytes + outcome.taken + piece);
        operation->overlapped.hEvent = writeEvent_;
        if (use_.appends) {
            operation->overlapped.Offset = MAXDWORD;
            operation->overlapped.OffsetHigh = MAXDWORD;
        }
        ResetEvent(writeEvent_);
        DWORD error = 0;
        const bool started =
            WriteFile(handle_, operation->bytes.data(), static_cast<DWORD>(piece), nullptr, &operation->overlapped) != 0;
        if (!started) error = GetLastError();
        DWORD moved = 0;
        const Waiter::Wake wake = finish(operation.get(), started, stall, &moved, &error);
        if (!stuck_.empty()) operation.release();  // the driver's now, for good
        outcome.taken += moved;
        switch (wake) {
            case Waiter::Wake::interrupted: return {outcome.taken, false, reason::kCancelled};
            case Waiter::Wake::timedOut: return {outcome.taken, false, reason::stalled(timeoutMillis), 0, true};
            case Waiter::Wake::failed: return {outcome.taken, false, systemReason(error), static_cast<long>(error)};
            case Waiter::Wake::ready: break;
        }
        if (moved > 0) {
            stall.restart();
        } else {
            const Waiter::Wake paused = waiter_.pause(kRetryMillis, stall);
            if (paused == Waiter::Wake::interrupted) return {outcome.taken, false, reason::kCancelled};
            if (paused != Waiter::Wake::ready) return {outcome.taken, false, reason::stalled(timeoutMillis), 0, true};
        }
        readAvailable();
    }
    return outcome;
}

void OverlappedLine::readAvailable() {
    if (!use_.readsBack || handle_ == INVALID_HANDLE_VALUE || !stuck_.empty()) return;
    // A bound on the rounds, should a peer talk as fast as it is read.
    for (int round = 0; round < 16; ++round) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(handle_, &errors, &status) || status.cbInQue == 0) return;
        auto operation = std::make_unique<Operation>();
        operation->bytes.resize(status.cbInQue < kReadBytes ? status.cbInQue : kReadBytes);
        operation->overlapped.hEvent = readEvent_;
        ResetEvent(readEvent_);
        if (!ReadFile(handle_, operation->bytes.data(), static_cast<DWORD>(operation->bytes.size()), nullptr,
                      &operation->overlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
            return;
        }
        DWORD moved = 0;
        if (WaitForSingleObject(readEvent_, kReadMillis) == WAIT_OBJECT_0) {
            GetOverlappedResult(handle_, &operation->overlapped, &moved, FALSE);
        } else {
            moved = abandon(operation.get());
            if (!stuck_.empty()) {
                operation.release();  // the driver's now, for good
                return;
            }
        }
        received.add(operation->bytes.data(), moved);
        if (moved == 0) return;
    }
}

}  // namespace zt7310::line::win32
