// Decoding a configuration value: any value, with any bytes already in the slot, must
// decode inside the slot and end with a 00 byte; a value without a backslash is copied
// as it stands, up to the slot's 127 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "driver_state.h"
#include "escapes.h"

namespace {

using zt7310::kSequenceSize;

// Allocated on its own, so that the address sanitizer catches a write past it.
struct Slot {
    unsigned char bytes[kSequenceSize];
};

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

// The first byte fills the slot beforehand (what an earlier entry left there); the rest
// is the value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    auto slot = std::make_unique<Slot>();
    std::memset(slot->bytes, data[0], sizeof slot->bytes);
    // Exactly as long as the value and its 00 byte, so reading past it is caught.
    const std::size_t valueSize = size - 1;
    auto value = std::make_unique<unsigned char[]>(valueSize + 1);
    std::memcpy(value.get(), data + 1, valueSize);
    value[valueSize] = 0;

    zt7310::decodeEscapes(value.get(), slot->bytes);

    const void* end = std::memchr(slot->bytes, 0, sizeof slot->bytes);
    check(end != nullptr);
    const char* text = reinterpret_cast<const char*>(value.get());
    if (std::strchr(text, '\\') == nullptr) {
        const std::size_t expected = strnlen(text, zt7310::kMaxSequenceLength);
        check(static_cast<const unsigned char*>(end) - slot->bytes == static_cast<std::ptrdiff_t>(expected));
        check(std::memcmp(slot->bytes, text, expected) == 0);
    }
    return 0;
}
