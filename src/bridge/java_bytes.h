// A native call's own copy of a Java byte array, followed by one 00 byte, as the
// interpreter and the loader take their strings. A 00 inside the array therefore ends the
// string early.
#pragma once

#include <jni.h>

#include <cstddef>
#include <memory>
#include <new>

namespace zt7310 {

// Arrays up to InlineSize bytes are copied on the stack, so that a request needs no heap
// for them; longer ones on the heap.
template <std::size_t InlineSize>
class JavaBytes {
public:
    // Copies array; ok() is false when it cannot be had (null array or no memory).
    JavaBytes(JNIEnv* env, jbyteArray array) {
        if (array == nullptr) return;
        const jsize length = env->GetArrayLength(array);
        const std::size_t size = static_cast<std::size_t>(length) + 1;
        bytes_ = inline_;
        if (size > sizeof inline_) {
            heap_.reset(new (std::nothrow) unsigned char[size]);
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
    unsigned char inline_[InlineSize + 1];
    std::unique_ptr<unsigned char[]> heap_;
    unsigned char* bytes_ = nullptr;
};

// Commands and section names up to 1 KiB.
using ShortJavaBytes = JavaBytes<1024>;
// Texts up to a full page of 4 KiB.
using TextJavaBytes = JavaBytes<4096>;

}  // namespace zt7310
