// The native methods of com.vemo.qz.qzm.ui.device.Zt7310. Any thread may call them: each
// runs under the driver lock, with the JNI environment its caller passed.
#include <jni.h>

#include "com_vemo_qz_qzm_ui_device_Zt7310.h"

#include "driver_lock.h"
#include "java_bytes.h"
#include "port_binding.h"
#include "config.h"
#include "driver_state.h"
#include "interpreter.h"
#include "port.h"
#include "result.h"

using namespace zt7310;

namespace {

constexpr int kMaxPortNumber = 10;
constexpr int kBadPortNumber = -2;
constexpr int kBadUnitsDigit = -3;

}  // namespace

extern "C" {

// The port code's tens digit selects the port (0 counts as 1); its units digit must not
// be negative. The binding is made whatever the code says.
JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_initialize(JNIEnv* env, jobject, jobject port,
                                                                         jbyte code, jint) {
    const DriverLock lock;
    bindPort(env, port);
    const int tens = code / 10;
    const int units = code % 10;
    setPortNumber(static_cast<jbyte>(tens));
    if (tens < 0 || tens > kMaxPortNumber) return kBadPortNumber;
    if (tens == 0) setPortNumber(1);
    if (units < 0) return kBadUnitsDigit;
    return kOk;
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_deviceOpen(JNIEnv* env, jobject) {
    const DriverLock lock;
    const PortCallScope call(env);
    g_driver.pauseRequested = false;
    return portOpen();
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_deviceClose(JNIEnv* env, jobject) {
    const DriverLock lock;
    const PortCallScope call(env);
    return portClose();
}

// The spare arguments are accepted and ignored; they may be null.
JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_execute(JNIEnv* env, jobject, jbyteArray command,
                                                                      jbyteArray text, jint, jbyteArray,
                                                                      jintArray) {
    if (command == nullptr || text == nullptr) return kBadArgument;
    const ShortJavaBytes commandBytes(env, command);
    const TextJavaBytes textBytes(env, text);
    if (!commandBytes.ok() || !textBytes.ok()) return kStatusFailed;
    const DriverLock lock;
    const PortCallScope call(env);
    const int result = interpretCommands(commandBytes.get(), textBytes.get());
    // A port method that released the driver took the rest of the request with it.
    if (result == kOk && !portObjectBound()) return kNoPort;
    return result;
}

// A request waiting on the printer's status (INIT, INP) holds the lock: the announcement
// ends that wait at its next poll, so that release never waits longer than one poll.
JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_release(JNIEnv* env, jobject) {
    const ReleaseAnnouncement announcement;
    const DriverLock lock;
    unbindPort(env);
    return kOk;
}

// Version and information are not reported; both answer 0 and touch nothing.
JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_getVersion(JNIEnv*, jobject, jbyteArray) {
    return kOk;
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_getInformation(JNIEnv*, jobject, jbyteArray) {
    return kOk;
}

// 0 when the section was loaded; otherwise the sequences loaded before stay in force and
// the answer says why: kConfigFileUnreadable, kSectionNotFound, kNoKnownKeys, or
// kBadArgument for a null name.
JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310_readCfg(JNIEnv* env, jobject, jbyteArray section) {
    if (section == nullptr) return kBadArgument;
    const ShortJavaBytes sectionName(env, section);
    if (!sectionName.ok()) return kSectionNotFound;
    const DriverLock lock;
    return loadSequences(sectionName.get());
}

}  // extern "C"
