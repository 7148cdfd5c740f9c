// Byte arrays between Java and the inspection library.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>

namespace zt7310::tool {

// A new Java byte array holding length bytes; null with OutOfMemoryError pending.
inline jbyteArray newByteArray(JNIEnv* env, const void* bytes, std::size_t length) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(length));
    if (array != nullptr) {
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(length), static_cast<const jbyte*>(bytes));
    }
    return array;
}

// The bytes of a Java array; as for the driver, the library reads them up to a 00 byte.
inline std::string copyByteArray(JNIEnv* env, jbyteArray array) {
    std::string bytes(static_cast<std::size_t>(env->GetArrayLength(array)), '\0');
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
    return bytes;
}

// A Java byte[][] of count elements, filled by element(i) -> jbyteArray; null when
// an allocation fails (its exception pending).
template <typename Element>
jobjectArray newByteArrays(JNIEnv* env, int count, Element element) {
    jclass byteArrayClass = env->FindClass("[B");
    if (byteArrayClass == nullptr) return nullptr;
    jobjectArray arrays = env->NewObjectArray(count, byteArrayClass, nullptr);
    env->DeleteLocalRef(byteArrayClass);
    if (arrays == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        jbyteArray array = element(i);
        if (array == nullptr) return nullptr;
        env->SetObjectArrayElement(arrays, i, array);
        env->DeleteLocalRef(array);
    }
    return arrays;
}

}  // namespace zt7310::tool
