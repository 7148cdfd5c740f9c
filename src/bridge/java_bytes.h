// A native call's own copy of a Java byte array, ended by one 00 byte. A 00 inside the
// array therefore ends the string early, as the interpreter reads it.
#pragma once

#include <jni.h>

#include <memory>
#include <new>

namespace zt7310 {

class JavaBytes {
public:
    // Copies array; ok() is false when it cannot be had (null array or no memory).
    JavaBytes(JNIEnv* env, jbyteArray array) {
        if (array == nullptr) return;
        const jsize length = env->GetArrayLength(array);
        bytes_ = inline_;
        if (static_cast<std::size_t>(length) + 1 > sizeof inline_) {
            heap_.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(length) + 1]);
            bytes_ = heap_.get();
            if (bytes_ == nullptr) return;
        }
        env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes_));
        bytes_[length] = 0;
    }
    JavaBytes(const JavaBytes&) = delete;
    JavaBytes& operator=(const JavaBytes&) = delete;

    bool ok() const { return bytes_ != nullptr; }
    const unsigned char* get() const { return bytes_; }

private:
    // Commands and texts up to 1 KiB (and their 00) fit here, so a request needs no heap.
    unsigned char inline_[1024 + 1];
    std::unique_ptr<unsigned char[]> heap_;
    unsigned char* bytes_ = nullptr;
};

}  // namespace zt7310
