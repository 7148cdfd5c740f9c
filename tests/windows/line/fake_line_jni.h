// A JNI environment of our own for the line DLL's native methods: Java strings, byte
// arrays and arrays of strings, and nothing else. Calling a JNI function that is not filled in crashes the
// test, which is then seen to fail.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace linetest {

JNIEnv* fakeEnv();
// The class whose static native methods are called.
jclass fakeClass();

// A Java string of UTF-8 text; it lives until the program ends.
jstring javaString(const std::string& utf8);
// The text of a Java string the library made, as UTF-8; "(null)" for null.
std::string textOf(jstring string);

// A Java byte array; it lives until the program ends.
jbyteArray javaBytes(const std::string& bytes);
std::string bytesOf(jbyteArray array);

// The texts of an array of strings the library made; each null one as "(null)".
std::vector<std::string> textsOf(jobjectArray array);

}  // namespace linetest
