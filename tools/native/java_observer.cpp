/*
 * Forwards what the reader and decoder report to the Java target's header, entry and escape
 * methods through JNI. Each method ID is looked up once and kept in its own field. Line numbers
 * come from a counter shared by the reading callbacks, so pieces must arrive in text order. Once a
 * Java call leaves an exception pending, no further calls are made.
 */
#include "java_observer.h"

#include <cstring>

#include "java_arrays.h"

namespace zt7310::tool {

bool JavaObserver::usable() {
    return !env_->ExceptionCheck();
}

// A failed lookup leaves id null with its error pending, so usable() blocks later attempts.
jmethodID JavaObserver::method(jmethodID& id, const char* name, const char* signature) {
    if (id == nullptr) {
        jclass type = env_->GetObjectClass(target_);
        id = env_->GetMethodID(type, name, signature);  // NoSuchMethodError pending when null
        env_->DeleteLocalRef(type);
    }
    return id;
}

int JavaObserver::lineOf(const char* piece) {
    const int line = nextLine_;
    const std::size_t length = std::strlen(piece);
    if (length > 0 && piece[length - 1] == '\n') ++nextLine_;
    return line;
}

void JavaObserver::searchedLine(const char* line, const char* name, std::size_t nameLength) {
    // Counting comes before the checks, so skipped or failed lines still advance the numbering.
    const int number = lineOf(line);
    if (name == nullptr || !usable()) return;
    const jmethodID id = method(header_, "header", "(I[B)V");
    if (id == nullptr) return;
    jbyteArray nameBytes = newByteArray(env_, name, nameLength);
    if (nameBytes == nullptr) return;
    env_->CallVoidMethod(target_, id, static_cast<jint>(number), nameBytes);
    env_->DeleteLocalRef(nameBytes);
}

void JavaObserver::entryLine(const char* line, const Entry& entry) {
    const int number = lineOf(line);
    if (!usable()) return;
    const jmethodID id = method(entry_, "entry", "(I[B[B[B)V");
    if (id == nullptr) return;
    jbyteArray key = newByteArray(env_, entry.key.data(), entry.key.size());
    // Each array is made only if the previous one succeeded, so one pending OutOfMemoryError ends
    // the chain; the loop below frees whichever exist.
    jbyteArray value = key == nullptr ? nullptr : newByteArray(env_, entry.value.data(), entry.value.size());
    jbyteArray text = value == nullptr ? nullptr : newByteArray(env_, line, std::strlen(line));
    if (text != nullptr) env_->CallVoidMethod(target_, id, static_cast<jint>(number), key, value, text);
    for (jbyteArray array : {key, value, text}) {
        if (array != nullptr) env_->DeleteLocalRef(array);
    }
}

void JavaObserver::escape(Escape kind, std::size_t offset, std::size_t length, int position) {
    if (!usable()) return;
    const jmethodID id = method(escape_, "escape", "(IIII)V");
    if (id == nullptr) return;
    env_->CallVoidMethod(target_, id, static_cast<jint>(kind), static_cast<jint>(offset), static_cast<jint>(length),
                         static_cast<jint>(position));
}

}  // namespace zt7310::tool
