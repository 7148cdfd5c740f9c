// Passes what the section reader and the escape decoder report on to a Java object
// (an Inspector.Lines or an Inspector.Escapes), with line numbers counted from 1.
#pragma once

#include <jni.h>

#include "config_observer.h"

namespace zt7310::tool {

class JavaObserver final : public ConfigObserver {
public:
    // The object must implement Inspector.Lines (for reading) or Inspector.Escapes
    // (for decoding); the methods are looked up on first use.
    JavaObserver(JNIEnv* env, jobject target) : env_(env), target_(target) {}
    JavaObserver(const JavaObserver&) = delete;
    JavaObserver& operator=(const JavaObserver&) = delete;

    void searchedLine(const char* line, const char* name, std::size_t nameLength) override;
    void entryLine(const char* line, const Entry& entry) override;
    void escape(Escape kind, std::size_t offset, std::size_t length, int position) override;

private:
    // False once a Java call has failed: its exception stays pending for the caller
    // and no further JNI call may be made.
    bool usable();
    jmethodID method(jmethodID& id, const char* name, const char* signature);
    // The number of the line a piece belongs to; a piece ending in LF completes its line.
    int lineOf(const char* piece);

    JNIEnv* env_;
    jobject target_;
    jmethodID header_ = nullptr;
    jmethodID entry_ = nullptr;
    jmethodID escape_ = nullptr;
    int nextLine_ = 1;
};

// Sets an observer for the lifetime of this object.
class ObserverScope {
public:
    explicit ObserverScope(ConfigObserver* observer) { setConfigObserver(observer); }
    ~ObserverScope() { setConfigObserver(nullptr); }
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;
};

}  // namespace zt7310::tool
