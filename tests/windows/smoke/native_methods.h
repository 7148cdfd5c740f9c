// The DLL's native methods, found and called the way a JVM of the build's target does
// (native_call.h): with the JNI environment and the receiver before the Java arguments.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "native_call.h"

namespace smoke {

class NativeMethods {
public:
    // Looks every method up in dll, checking that each is found.
    NativeMethods(HMODULE dll, Checks& checks);

    // Calls the method, checking what the target lets one check about the call (on 32-bit
    // x86, that it left the stack as it found it). A method that was not found is not
    // called and answers -1000.
    std::int32_t call(const std::string& method, const std::vector<Word>& javaArguments);

private:
    struct Method {
        std::string name;
        int argumentBytes;  // the @N of the 32-bit decorated name
        const void* address;
    };
    std::vector<Method> methods_;
    Checks& checks_;
};

// A pointer or a Java value as one argument word.
Word word(const void* pointer);
Word word(std::int32_t value);

}  // namespace smoke
