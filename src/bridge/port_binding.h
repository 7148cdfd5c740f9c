// The one port binding of the process: which Java object takes the printer's bytes.
// Everything here runs under the driver lock (driver_lock.h).
#pragma once

#include <jni.h>

namespace zt7310 {

// Binds port to the driver (taking a global reference and the eight method IDs),
// replacing and releasing any earlier binding. Leaves the driver unbound when port is null
// or its class lacks one of the methods; then the JVM's NoSuchMethodError is pending.
void bindPort(JNIEnv* env, jobject port);
// Deletes the global reference and forgets the binding; no call on the port object.
void unbindPort(JNIEnv* env);
// True while a port object is bound, whether or not a release is waiting for the lock.
bool portObjectBound();
// The port number passed as the first argument of every call on the port object.
void setPortNumber(jbyte number);

// Announced by release before it waits for the driver lock: a request that waits on the
// printer's status holds that lock, and ends its wait at the next poll when it sees this.
class ReleaseAnnouncement {
public:
    ReleaseAnnouncement();
    ~ReleaseAnnouncement();
    ReleaseAnnouncement(const ReleaseAnnouncement&) = delete;
    ReleaseAnnouncement& operator=(const ReleaseAnnouncement&) = delete;
};

// Opened by each native method that calls the port object, for the length of that call:
// the port operations then use the caller's environment, the one passed to the native
// method (a JNIEnv is valid on its own thread only), and portFaulted() answers from the
// exception check made once after each call on the port object. The scope belongs to the
// calling thread; a native call that a port method makes in turn opens its own.
class PortCallScope {
public:
    explicit PortCallScope(JNIEnv* env);
    ~PortCallScope();
    PortCallScope(const PortCallScope&) = delete;
    PortCallScope& operator=(const PortCallScope&) = delete;

private:
    // The scope of the native call that this one runs within, restored at the end.
    JNIEnv* outerEnv_;
    bool outerFaulted_;
};

}  // namespace zt7310
