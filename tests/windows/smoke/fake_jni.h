// A JNI environment of our own that holds one port object and records the calls the
// driver makes on it. Only the JNI functions the driver uses are filled in; calling any
// other one crashes the test, which is then seen to fail.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace smoke {

// One call on the port object: the method's name, the port number passed, and for
// write the bytes (as many as its length argument says).
struct PortCall {
    std::string method;
    int port;
    std::string bytes;
};

// What the port's close answers, passed on unchanged by deviceClose.
constexpr jint kCloseAnswer = 7;

JNIEnv* fakeEnv();
jobject fakePort();
// A Java byte array holding bytes; it lives until the program ends.
jbyteArray fakeByteArray(const std::string& bytes);

const std::vector<PortCall>& portCalls();
void forgetPortCalls();
// Global references taken and not yet deleted.
int liveGlobalRefs();

}  // namespace smoke
