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

}  // namespace zt7310
