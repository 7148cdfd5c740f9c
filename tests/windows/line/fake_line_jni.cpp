/*
 * Implements just enough of a JNI environment to call the line DLL's native methods outside a JVM:
 * strings, byte arrays, string arrays and a lookup of the String class. Each Java object is a
 * struct deriving from the matching JNI handle type, so the pointer handed out can be cast back to
 * reach its contents. Objects are appended to global deques and never freed, so every handle stays
 * valid until the program ends. The function table starts zeroed and only the listed entries are
 * set, and a single JNIEnv points at it for every call.
 */
#include "fake_line_jni.h"

#include <windows.h>

#include <deque>
#include <vector>

namespace linetest {

namespace {

// Holds UTF-16 code units, as Java strings do.
struct FakeString : _jstring {
    std::u16string units;
};

struct FakeBytes : _jbyteArray {
    std::string bytes;
};

struct FakeObjects : _jobjectArray {
    std::vector<jobject> elements;
};

// A deque keeps each object where it was made.
std::deque<FakeString> g_strings;
// emplace_back on a deque never moves existing elements, so handles given out earlier stay valid.
std::deque<FakeBytes> g_arrays;
std::deque<FakeObjects> g_objectArrays;
_jclass g_class;
_jclass g_stringClass;

FakeString& stringOf(jstring string) { return *static_cast<FakeString*>(string); }
FakeBytes& arrayOf(jarray array) { return *static_cast<FakeBytes*>(array); }

jsize JNICALL getStringLength(JNIEnv*, jstring string) { return static_cast<jsize>(stringOf(string).units.size()); }

// Copies length units starting at start into the caller's buffer; std::u16string::copy throws
// std::out_of_range if start is past the end.
void JNICALL getStringRegion(JNIEnv*, jstring string, jsize start, jsize length, jchar* units) {
    stringOf(string).units.copy(reinterpret_cast<char16_t*>(units), static_cast<std::size_t>(length),
                                static_cast<std::size_t>(start));
}

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    g_strings.emplace_back();
    g_strings.back().units.assign(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
    return &g_strings.back();
}

jsize JNICALL getArrayLength(JNIEnv*, jarray array) { return static_cast<jsize>(arrayOf(array).bytes.size()); }

void JNICALL getByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize length, jbyte* bytes) {
    arrayOf(array).bytes.copy(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length),
                              static_cast<std::size_t>(start));
}

// A new Java byte array starts zero-filled, as in Java.
jbyteArray JNICALL newByteArray(JNIEnv*, jsize length) {
    return javaBytes(std::string(static_cast<std::size_t>(length), '\0'));
}

// Replacing length bytes with length bytes keeps the array's size unchanged.
void JNICALL setByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize length, const jbyte* bytes) {
    arrayOf(array).bytes.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length),
                                 reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// Only java/lang/String is known; any other name yields null.
jclass JNICALL findClass(JNIEnv*, const char* name) {
    return std::string(name) == "java/lang/String" ? &g_stringClass : nullptr;
}

jobjectArray JNICALL newObjectArray(JNIEnv*, jsize length, jclass, jobject initial) {
    g_objectArrays.emplace_back();
    g_objectArrays.back().elements.assign(static_cast<std::size_t>(length), initial);
    return &g_objectArrays.back();
}

void JNICALL setObjectArrayElement(JNIEnv*, jobjectArray array, jsize at, jobject value) {
    // at() throws std::out_of_range for an index outside the array.
    static_cast<FakeObjects*>(array)->elements.at(static_cast<std::size_t>(at)) = value;
}

// Every object lives until the program ends.
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}

// No Java exception is ever pending in this environment.
jboolean JNICALL exceptionCheck(JNIEnv*) { return JNI_FALSE; }

JNINativeInterface_ makeFunctions() {
    // Value-initialization leaves every function not set below as a null pointer.
    JNINativeInterface_ functions{};
    functions.GetStringLength = getStringLength;
    functions.GetStringRegion = getStringRegion;
    functions.NewString = newString;
    functions.GetArrayLength = getArrayLength;
    functions.GetByteArrayRegion = getByteArrayRegion;
    functions.NewByteArray = newByteArray;
    functions.SetByteArrayRegion = setByteArrayRegion;
    functions.FindClass = findClass;
    functions.NewObjectArray = newObjectArray;
    functions.SetObjectArrayElement = setObjectArrayElement;
    functions.DeleteLocalRef = deleteLocalRef;
    functions.ExceptionCheck = exceptionCheck;
    return functions;
}

const JNINativeInterface_ g_functions = makeFunctions();
// The function table must be built before the environment that points at it; both are constants of
// this file.
JNIEnv g_env{&g_functions};

// The test's own text, converted by the system.
std::u16string utf16(const std::string& text) {
    // Asks for the needed length first, then converts; empty text skips both calls and gives an
    // empty string.
    const int size = static_cast<int>(text.size());
    const int length = text.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring units(static_cast<std::size_t>(length), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, units.data(), length);
    // Each Windows wchar_t is one UTF-16 unit, so copying element by element keeps the encoding.
    return std::u16string(units.begin(), units.end());
}

// The reverse of utf16, using the same size-then-convert pair of calls.
std::string utf8(const std::u16string& units) {
    const std::wstring wide(units.begin(), units.end());
    const int size = static_cast<int>(wide.size());
    const int length = wide.empty() ? 0 : WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

JNIEnv* fakeEnv() { return &g_env; }

jclass fakeClass() { return &g_class; }

jstring javaString(const std::string& text) {
    g_strings.emplace_back();
    g_strings.back().units = utf16(text);
    return &g_strings.back();
}

// A null handle prints as "(null)", so a missing string shows up readably in a failed check.
std::string textOf(jstring string) { return string == nullptr ? "(null)" : utf8(stringOf(string).units); }

jbyteArray javaBytes(const std::string& bytes) {
    g_arrays.emplace_back();
    g_arrays.back().bytes = bytes;
    return &g_arrays.back();
}

// A null array reads as empty, just as an empty array does.
std::string bytesOf(jbyteArray array) { return array == nullptr ? "" : arrayOf(array).bytes; }

std::vector<std::string> textsOf(jobjectArray array) {
    std::vector<std::string> texts;
    if (array == nullptr) return texts;
    // Each element is read as a string; null elements come out as "(null)".
    for (jobject element : static_cast<FakeObjects*>(array)->elements) texts.push_back(textOf(static_cast<jstring>(element)));
    return texts;
}

}  // namespace linetest
