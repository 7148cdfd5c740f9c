// The DLL's native methods, found and called the way a 32-bit JVM does: under the
// decorated name, with the JNI environment and the receiver before the Java arguments,
// as 32-bit words on the stack.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"

namespace smoke {

class NativeMethods {
public:
    // Looks every method up in dll, checking that each is found.
    NativeMethods(HMODULE dll, Checks& checks);

    // Calls the method and checks that it left the stack as it found it. A method that
    // was not found is not called and answers -1000.
    std::int32_t call(const std::string& method, const std::vector<std::uint32_t>& javaArguments);

private:
    struct Method {
        std::string name;
        int argumentBytes;  // the @N of the decorated name
        const void* address;
    };
    std::vector<Method> methods_;
    Checks& checks_;
};

// A pointer or a Java value as one argument word.
std::uint32_t word(const void* pointer);
std::uint32_t word(std::int32_t value);

}  // namespace smoke
