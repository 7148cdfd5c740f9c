// A 32-bit JVM looks the method up under its decorated standard-call name and pushes each
// argument as one 32-bit word; the method must take exactly those words off the stack.
#include "measured_call.h"
#include "native_call.h"

namespace smoke {

std::string exportedName(const std::string& method, int argumentBytes) {
    return "_Java_com_vemo_qz_qzm_ui_device_Zt7310_" + method + "@" + std::to_string(argumentBytes);
}

std::int32_t callNative(const std::string& method, const void* address, int argumentBytes,
                        const std::vector<Word>& words, Checks& checks) {
    const MeasuredCall call = callMeasured(address, words);
    checks.expect(call.stackDelta == 0 && static_cast<int>(words.size()) * 4 == argumentBytes,
                  method + " takes " + std::to_string(words.size() * 4) + " bytes of arguments off the stack" +
                      " (stack pointer moved by " + std::to_string(call.stackDelta) + ")");
    return call.result;
}

}  // namespace smoke
