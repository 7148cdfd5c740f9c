// Just enough of a JNI environment for the bridge's array copies: Java byte arrays held in
// memory, read through GetArrayLength and GetByteArrayRegion. No JVM is involved.
#pragma once

#include <jni.h>

#include <string>
#include <utility>

namespace zt7310::bench {

// The environment whose GetArrayLength and GetByteArrayRegion serve FakeByteArray handles.
JNIEnv* fakeEnv();

class FakeByteArray {
public:
    explicit FakeByteArray(std::string bytes) : bytes_(std::move(bytes)) {}
    jbyteArray handle() { return reinterpret_cast<jbyteArray>(this); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace zt7310::bench
