// The native methods of zt7310.tool.driver.Inspector: the tool's view of a configuration file
// through the library's own section reader, escape decoder and sequence loader. Like
// the driver, they read etc/Zt7310Driver.ini below the current directory. This library
// carries its own copy of the driver's state, so nothing here touches the driver that
// the tool runs beside it.
#include <jni.h>

#include <cstring>
#include <string>

#include "config.h"
#include "driver_state.h"
#include "escapes.h"
#include "java_arrays.h"
#include "java_observer.h"
#include "section_reader.h"
#include "sequence_keys.h"

using namespace zt7310;
using namespace zt7310::tool;

namespace {

// A section name is what lies before the first ']' of its header, so a name holding
// ']' is found nowhere: searching for it takes the reader through every line.
constexpr unsigned char kNameOfNoSection[] = "]";

constexpr int kKeyCount = kLoadedSlots + 1;  // the sequence keys, then the currency key

const char* keyOf(int index) {
    return index < kLoadedSlots ? kSequenceKeys[index] : kCurrencyKey;
}

const unsigned char* bytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.c_str());
}

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_zt7310_tool_driver_Inspector_keys(JNIEnv* env, jclass) {
    return newByteArrays(env, kKeyCount, [env](int i) { return newByteArray(env, keyOf(i), std::strlen(keyOf(i))); });
}

JNIEXPORT void JNICALL Java_zt7310_tool_driver_Inspector_searchHeaders(JNIEnv* env, jclass, jobject lines) {
    JavaObserver observer(env, lines);
    const ObserverScope scope(&observer);
    EntryTable unused;
    readSection(kConfigFileName, kNameOfNoSection, unused);
}

JNIEXPORT jboolean JNICALL Java_zt7310_tool_driver_Inspector_readSection(JNIEnv* env, jclass, jbyteArray section,
                                                                  jobject lines) {
    const std::string name = copyByteArray(env, section);
    JavaObserver observer(env, lines);
    const ObserverScope scope(&observer);
    EntryTable entries;
    return readSection(kConfigFileName, bytesOf(name), entries) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jbyteArray JNICALL Java_zt7310_tool_driver_Inspector_decode(JNIEnv* env, jclass, jbyteArray value,
                                                               jobject escapes) {
    const std::string text = copyByteArray(env, value);
    unsigned char sequence[kSequenceSize] = {};
    {
        JavaObserver observer(env, escapes);
        const ObserverScope scope(&observer);
        decodeEscapes(bytesOf(text), sequence);
    }
    if (env->ExceptionCheck()) return nullptr;
    return newByteArray(env, sequence, kMaxSequenceLength);
}

JNIEXPORT jobjectArray JNICALL Java_zt7310_tool_driver_Inspector_load(JNIEnv* env, jclass, jbyteArray section) {
    const std::string name = copyByteArray(env, section);
    if (loadSequences(bytesOf(name)) != 0) return nullptr;
    return newByteArrays(env, kKeyCount, [env](int i) {
        const unsigned char* bytes = i < kLoadedSlots ? g_driver.sequences[i] : g_driver.currency;
        return newByteArray(env, bytes, kMaxSequenceLength);
    });
}

}  // extern "C"
