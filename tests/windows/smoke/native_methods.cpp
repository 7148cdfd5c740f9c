#include "native_methods.h"

#include "fake_jni.h"
#include "measured_call.h"

namespace smoke {

namespace {

// Each method with the byte count of its arguments, JNIEnv and receiver included.
const struct {
    const char* name;
    int argumentBytes;
} kMethods[] = {
    {"initialize", 20}, {"execute", 28},    {"readCfg", 12},     {"getVersion", 12},
    {"getInformation", 12}, {"deviceOpen", 8}, {"deviceClose", 8}, {"release", 8},
};

std::string decoratedName(const char* method, int argumentBytes) {
    return "_Java_com_vemo_qz_qzm_ui_device_Zt7310_" + std::string(method) + "@" + std::to_string(argumentBytes);
}

_jobject g_receiver;  // the Zt7310 object whose native method is called

}  // namespace

NativeMethods::NativeMethods(HMODULE dll, Checks& checks) : checks_(checks) {
    for (const auto& method : kMethods) {
        const std::string name = decoratedName(method.name, method.argumentBytes);
        const void* address = reinterpret_cast<const void*>(GetProcAddress(dll, name.c_str()));
        checks_.expect(address != nullptr, "GetProcAddress finds " + name);
        methods_.push_back({method.name, method.argumentBytes, address});
    }
}

std::int32_t NativeMethods::call(const std::string& method, const std::vector<std::uint32_t>& javaArguments) {
    for (const Method& candidate : methods_) {
        if (candidate.name != method || candidate.address == nullptr) continue;
        std::vector<std::uint32_t> words{word(fakeEnv()), word(&g_receiver)};
        words.insert(words.end(), javaArguments.begin(), javaArguments.end());
        const MeasuredCall call = callMeasured(candidate.address, words);
        checks_.expect(call.stackDelta == 0 && static_cast<int>(words.size()) * 4 == candidate.argumentBytes,
                       method + " takes " + std::to_string(words.size() * 4) + " bytes of arguments off the stack"
                           + " (stack pointer moved by " + std::to_string(call.stackDelta) + ")");
        return call.result;
    }
    return -1000;
}

std::uint32_t word(const void* pointer) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)); }

std::uint32_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace smoke
