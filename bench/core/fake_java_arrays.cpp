/*
 * Serves a JNIEnv whose function table fills only GetArrayLength and GetByteArrayRegion, and
 * leaves every other entry null. Each handle is read as a pointer to a FakeByteArray, and its
 * string supplies the bytes.
 */
#include "fake_java_arrays.h"

#include <cstring>

namespace zt7310::bench {

namespace {

const FakeByteArray& arrayOf(jarray array) { return *reinterpret_cast<const FakeByteArray*>(array); }

jsize JNICALL getArrayLength(JNIEnv*, jarray array) { return static_cast<jsize>(arrayOf(array).bytes().size()); }

void JNICALL getByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize length, jbyte* buffer) {
    // start plus length must not exceed the string's size.
    std::memcpy(buffer, arrayOf(array).bytes().data() + start, static_cast<std::size_t>(length));
}

JNINativeInterface_ makeFunctions() {
    JNINativeInterface_ functions{};
    functions.GetArrayLength = getArrayLength;
    functions.GetByteArrayRegion = getByteArrayRegion;
    return functions;
}

const JNINativeInterface_ g_functions = makeFunctions();
JNIEnv g_env{&g_functions};

}  // namespace

JNIEnv* fakeEnv() { return &g_env; }

}  // namespace zt7310::bench
