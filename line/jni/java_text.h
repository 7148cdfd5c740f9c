// Java strings as the backends take them: UTF-8, each character as it is (a character
// outside the Basic Multilingual Plane in four bytes, not as JNI's modified UTF-8 has it).
#pragma once

#include <jni.h>

#include <string>

namespace zt7310::line {

// Empty for null. An unpaired surrogate becomes U+FFFD.
std::string utf8(JNIEnv* env, jstring text);

// A Java string of UTF-8 text; bytes that are not UTF-8 become U+FFFD. Null when the JVM
// has no memory for it (an OutOfMemoryError is then pending).
jstring javaString(JNIEnv* env, const std::string& text);

}  // namespace zt7310::line
