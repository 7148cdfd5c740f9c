// The steps of recently run short commands. Applications print line after line with the
// same few commands; a request that repeats one runs its kept steps without reading the
// command again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "steps.h"
#include "zt7310/interpreter.h"

namespace zt7310 {

// Longer commands are compiled and run a batch of steps at a time, and not kept.
constexpr std::size_t kMaxCachedCommand = 512;

struct CachedSteps {
    std::uint16_t commandLength;  // 0: holds nothing
    std::uint16_t count;
    unsigned char command[kMaxCachedCommand + 8];  // compared a word at a time
    // A token and its separator take two bytes at least.
    Step steps[kMaxCachedCommand / 2];
};

// The steps of a padded command (interpreter.h) of 1 to kMaxCachedCommand bytes: kept
// ones, or compiled now and kept in place of others. Valid until the next call. Commands
// are told apart by all their bytes, those after a 00 included.
const CachedSteps& cachedSteps(const PaddedBytes& command);

}  // namespace zt7310
