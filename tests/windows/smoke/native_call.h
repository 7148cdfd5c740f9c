// How a JVM of the build's target finds and calls a native method. Each target has a
// source file of its own: native_call_x86.cpp (32-bit, standard call) or
// native_call_x64.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"

namespace smoke {

// One argument as the target passes it: a pointer, or a Java int or byte widened to the
// size of a pointer.
using Word = std::uintptr_t;

// The name the JVM looks up for a method of com.vemo.qz.qzm.ui.device.Zt7310 whose
// arguments, the JNI environment and the receiver included, take argumentBytes on the
// 32-bit x86 stack (four for each, as none is a long or a double).
std::string exportedName(const std::string& method, int argumentBytes);

// Calls the native method at address with words (the JNI environment, the receiver, then
// the Java arguments), checking what the target lets one check about the call itself.
std::int32_t callNative(const std::string& method, const void* address, int argumentBytes,
                        const std::vector<Word>& words, Checks& checks);

}  // namespace smoke
