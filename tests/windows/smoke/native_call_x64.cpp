// A 64-bit JVM looks the method up under its plain JNI name; x64 has a single calling
// convention, so there is no decoration and no stack balance to check: the caller removes
// the arguments whatever the callee does.
#include <jni.h>

#include "native_call.h"

namespace smoke {

namespace {

// Windows x64 passes every integer or pointer argument in an 8-byte slot (the first four
// in registers), and a callee reads a jint or jbyte from the low bytes of its slot. A
// pointer to a function of as many Words therefore calls the method as its own
// signature would.
template <typename... Words>
std::int32_t callWith(const void* address, Words... words) {
    using Function = jint (*)(Words...);
    return reinterpret_cast<Function>(const_cast<void*>(address))(words...);
}

}  // namespace

std::string exportedName(const std::string& method, int) {
    return "Java_com_vemo_qz_qzm_ui_device_Zt7310_" + method;
}

std::int32_t callNative(const std::string& method, const void* address, int argumentBytes,
                        const std::vector<Word>& w, Checks& checks) {
    // The 32-bit byte count says how many arguments the method takes; a call with any other
    // number is a mistake of this program, reported rather than made.
    if (static_cast<int>(w.size()) * 4 != argumentBytes) {
        checks.expect(false, method + " is called with " + std::to_string(w.size()) + " arguments instead of " +
                                 std::to_string(argumentBytes / 4));
        return -1000;
    }
    switch (w.size()) {
        case 2: return callWith(address, w[0], w[1]);
        case 3: return callWith(address, w[0], w[1], w[2]);
        case 4: return callWith(address, w[0], w[1], w[2], w[3]);
        case 5: return callWith(address, w[0], w[1], w[2], w[3], w[4]);
        case 6: return callWith(address, w[0], w[1], w[2], w[3], w[4], w[5]);
        case 7: return callWith(address, w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
    }
    checks.expect(false, method + " has more arguments than this program can pass");
    return -1000;
}

}  // namespace smoke
