// The platform part of jni.h for 32-bit Windows, built with MinGW-w64, and for the x64
// build that tests the same sources under Wine's 64-bit loader. Only the Windows builds
// put this folder on the include path, ahead of the JDK's own headers.
#ifndef ZT7310_WINDOWS_JNI_MD_H
#define ZT7310_WINDOWS_JNI_MD_H

// The export table comes from Zt7310.def alone, in the decorated form a 32-bit JVM looks
// up (from Zt7310_x64.def on x64). The attribute stays empty: dllexport would export any
// function the file does not list under the compiler's own name, which lacks the leading
// underscore.
#define JNIEXPORT
#define JNIIMPORT __declspec(dllimport)
// Java calls native methods with the standard-call convention: the callee removes its
// arguments from the stack. x64 has one convention only, and the compiler ignores this.
#define JNICALL __stdcall

typedef int jint;          // 32 bits, on x64 too
typedef long long jlong;   // 64 bits
typedef signed char jbyte; // signed 8 bits

#endif
