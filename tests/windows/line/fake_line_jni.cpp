#include "fake_line_jni.h"

#include <deque>

namespace linetest {

namespace {

struct FakeString : _jstring {
    std::u16string units;
};

struct FakeBytes : _jbyteArray {
    std::string bytes;
};

// A deque keeps each object where it was made.
std::deque<FakeString> g_strings;
std::deque<FakeBytes> g_arrays;
_jclass g_class;

FakeString& stringOf(jstring string) { return *static_cast<FakeString*>(string); }
FakeBytes& arrayOf(jarray array) { return *static_cast<FakeBytes*>(array); }

jsize JNICALL getStringLength(JNIEnv*, jstring string) { return static_cast<jsize>(stringOf(string).units.size()); }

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

jbyteArray JNICALL newByteArray(JNIEnv*, jsize length) {
    return javaBytes(std::string(static_cast<std::size_t>(length), '\0'));
}

void JNICALL setByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize length, const jbyte* bytes) {
    arrayOf(array).bytes.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length),
                                 reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

JNINativeInterface_ makeFunctions() {
    JNINativeInterface_ functions{};
    functions.GetStringLength = getStringLength;
    functions.GetStringRegion = getStringRegion;
    functions.NewString = newString;
    functions.GetArrayLength = getArrayLength;
    functions.GetByteArrayRegion = getByteArrayRegion;
    functions.NewByteArray = newByteArray;
    functions.SetByteArrayRegion = setByteArrayRegion;
    return functions;
}

const JNINativeInterface_ g_functions = makeFunctions();
JNIEnv g_env{&g_functions};

// UTF-8 to UTF-16, for the test's own well-formed text.
std::u16string utf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        char32_t c = byte(i);
        int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        if (more > 0) c &= 0x3F >> more;
        ++i;
        for (int k = 0; k < more && i < text.size(); ++k, ++i) c = (c << 6) | (byte(i) & 0x3F);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::string utf8(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

JNIEnv* fakeEnv() { return &g_env; }

jclass fakeClass() { return &g_class; }

jstring javaString(const std::string& text) {
    g_strings.emplace_back();
    g_strings.back().units = utf16(text);
    return &g_strings.back();
}

std::string textOf(jstring string) { return string == nullptr ? "(null)" : utf8(stringOf(string).units); }

jbyteArray javaBytes(const std::string& bytes) {
    g_arrays.emplace_back();
    g_arrays.back().bytes = bytes;
    return &g_arrays.back();
}

std::string bytesOf(jbyteArray array) { return array == nullptr ? "" : arrayOf(array).bytes; }

}  // namespace linetest
