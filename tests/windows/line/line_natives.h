// Zt7310Line.dll's native methods, found the way a JVM of the build's target finds them:
// by the name it makes from the Java declaration (decorated with the argument bytes on
// 32-bit x86), and called with a JNI environment of our own.
#pragma once

#include <windows.h>

#include <jni.h>

#include <string>
#include <vector>

#include "checks.h"

namespace linetest {

// The name a JVM of this target looks up for a static native method of Zt7310LinePort
// whose Java arguments have the JNI descriptor arguments ("JI" for a long and an int).
std::string exportedName(const std::string& method, const std::string& arguments);

class LineNatives {
public:
    // Looks every method up in dll, checking that each is found.
    LineNatives(HMODULE dll, smoke::Checks& checks);

    bool complete() const { return complete_; }

    jlong createSerial(const std::string& device, int speed, int dataBits, int parity, int stopBits, int flow,
                       int ready);
    jlong createPrinter(const std::string& device);
    jlong createTcp(const std::string& host, int port);
    jlong createQueue(const std::string& name, const std::string& server);
    jint open(jlong line, jint timeoutMillis);
    // The bytes taken.
    jint write(jlong line, const std::string& bytes, jint timeoutMillis);
    jint close(jlong line, jint timeoutMillis);
    jint status(jlong line, jint query, jint timeoutMillis);
    std::string failure(jlong line);
    std::string statusText(jlong line);
    std::string received(jlong line);
    void cancel(jlong line);
    void destroy(jlong line);
    // The listings: the first element why they failed ("(null)" when they did not), then
    // the records of twelve fields; empty for a null array.
    std::vector<std::string> devices();
    std::vector<std::string> queues(const std::string& server, jint timeoutMillis);

private:
    FARPROC find(const char* method);

    HMODULE dll_;
    bool complete_ = true;
};

}  // namespace linetest
