/*
 * Looks up each native method at construction under the name exportedName gives for the target,
 * and serves each call by putting the fake JNI environment and one shared receiver before the Java
 * arguments, then handing the words to callNative.
 */
#include "native_methods.h"

#include "fake_jni.h"

namespace smoke {

namespace {

// Each method with the byte count of its arguments on 32-bit x86, JNIEnv and receiver
// included.
const struct {
    const char* name;
    int argumentBytes;
} kMethods[] = {
    {"initialize", 20}, {"execute", 28},    {"readCfg", 12},     {"getVersion", 12},
    {"getInformation", 12}, {"deviceOpen", 8}, {"deviceClose", 8}, {"release", 8},
};

// Only its address is passed, and every call passes the same object.
_jobject g_receiver;  // the Zt7310 object whose native method is called

}  // namespace

NativeMethods::NativeMethods(HMODULE dll, Checks& checks) : checks_(checks) {
    for (const auto& method : kMethods) {
        const std::string name = exportedName(method.name, method.argumentBytes);
        const void* address = reinterpret_cast<const void*>(GetProcAddress(dll, name.c_str()));
        checks_.expect(address != nullptr, "GetProcAddress finds " + name);
        // A method not found is still stored with a null address, so call skips it and answers
        // -1000.
        methods_.push_back({method.name, method.argumentBytes, address});
    }
}

std::int32_t NativeMethods::call(const std::string& method, const std::vector<Word>& javaArguments) {
    for (const Method& candidate : methods_) {
        if (candidate.name != method || candidate.address == nullptr) continue;
        std::vector<Word> words{word(fakeEnv()), word(&g_receiver)};
        words.insert(words.end(), javaArguments.begin(), javaArguments.end());
        return callNative(method, candidate.address, candidate.argumentBytes, words, checks_);
    }
    return -1000;
}

Word word(const void* pointer) { return reinterpret_cast<Word>(pointer); }

// A negative int is sign-extended: -1 becomes an all-ones word.
Word word(std::int32_t value) { return static_cast<Word>(value); }

}  // namespace smoke
