// The one port binding of the process: which Java object takes the printer's bytes.
#pragma once

#include <jni.h>

namespace zt7310 {

// Binds port to the driver (taking a global reference and the eight method IDs),
// replacing and releasing any earlier binding. Leaves the driver unbound when port is null
// or its class lacks one of the methods; then the JVM's NoSuchMethodError is pending.
void bindPort(JNIEnv* env, jobject port);
// Deletes the global reference and forgets the binding; no call on the port object.
void unbindPort();
// The port number passed as the first argument of every call on the port object.
void setPortNumber(jbyte number);

// Opened by each native method that calls the port object, for the length of that call:
// the port operations then use the caller's environment (the one passed to the native
// method) instead of asking the JVM for it before each write, and portFaulted() answers
// from the exception check made once after each call on the port object.
class PortCallScope {
public:
    explicit PortCallScope(JNIEnv* env);
    ~PortCallScope();
    PortCallScope(const PortCallScope&) = delete;
    PortCallScope& operator=(const PortCallScope&) = delete;

private:
    // The scope of a native call that a port method made in turn, restored at the end.
    JNIEnv* outerEnv_;
    bool outerFaulted_;
};

}  // namespace zt7310
