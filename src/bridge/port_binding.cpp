#include "port_binding.h"

#include <atomic>

#include "port.h"
#include "result.h"

namespace zt7310 {

namespace {

struct PortMethods {
    jmethodID getVersion;
    jmethodID getInformation;
    jmethodID open;
    jmethodID close;
    jmethodID clear;
    jmethodID read;
    jmethodID write;
    jmethodID getPTermsStatus;
};

struct PortBinding {
    jobject port = nullptr;  // global reference; null when unbound
    PortMethods methods{};
    jbyte number = 0;
};

PortBinding g_binding;

// Releases announced and not yet done (see ReleaseAnnouncement).
std::atomic<int> g_pendingReleases{0};

// The native call in progress on this thread that reaches the port (see PortCallScope).
struct PortCall {
    JNIEnv* env = nullptr;  // the caller's own environment; null outside such a call
    bool faulted = false;   // a Java exception is pending since a call on the port object
};

thread_local PortCall t_call;

// An environment for a call on the port object, or null when there is no port, no native
// call in progress, or a Java exception is already pending (no JNI call may be made then).
inline JNIEnv* callableEnv() {
    if (t_call.faulted || g_binding.port == nullptr) return nullptr;
    return t_call.env;
}

// Asks the JVM once, after each call on the port object, whether it raised an exception.
void noteException(JNIEnv* env) {
    t_call.faulted = env->ExceptionCheck() == JNI_TRUE;
}

// Looked up in this order; each must be declared by the port's class.
bool lookUpMethods(JNIEnv* env, jclass type, PortMethods& methods) {
    struct Lookup {
        jmethodID* id;
        const char* name;
        const char* signature;
    };
    const Lookup lookups[] = {
        {&methods.getVersion, "getVersion", "([B)I"},
        {&methods.getInformation, "getInformation", "([B)I"},
        {&methods.open, "open", "(B)B"},
        {&methods.close, "close", "(B)I"},
        {&methods.clear, "clear", "(B)I"},
        {&methods.read, "read", "(B[BII)I"},
        {&methods.write, "write", "(B[BI)I"},
        {&methods.getPTermsStatus, "getPTermsStatus", "(BI)I"},
    };
    for (const Lookup& lookup : lookups) {
        *lookup.id = env->GetMethodID(type, lookup.name, lookup.signature);
        if (*lookup.id == nullptr) return false;  // NoSuchMethodError is pending
    }
    return true;
}

}  // namespace

// A native method starts with no exception pending; from then on only the port object's
// calls raise one, and each is noted where it happens.
PortCallScope::PortCallScope(JNIEnv* env) : outerEnv_(t_call.env), outerFaulted_(t_call.faulted) {
    t_call.env = env;
    t_call.faulted = false;
}

PortCallScope::~PortCallScope() {
    t_call.env = outerEnv_;
    t_call.faulted = outerFaulted_;
}

ReleaseAnnouncement::ReleaseAnnouncement() { ++g_pendingReleases; }
ReleaseAnnouncement::~ReleaseAnnouncement() { --g_pendingReleases; }

void unbindPort(JNIEnv* env) {
    // DeleteGlobalRef is allowed while an exception is pending.
    if (g_binding.port != nullptr) env->DeleteGlobalRef(g_binding.port);
    g_binding.port = nullptr;
    g_binding.methods = PortMethods{};
}

void bindPort(JNIEnv* env, jobject port) {
    unbindPort(env);
    if (port == nullptr) return;
    jclass type = env->GetObjectClass(port);
    PortMethods methods{};
    const bool complete = lookUpMethods(env, type, methods);
    env->DeleteLocalRef(type);
    if (!complete) return;
    jobject global = env->NewGlobalRef(port);
    if (global == nullptr) return;
    g_binding.port = global;
    g_binding.methods = methods;
}

void setPortNumber(jbyte number) {
    g_binding.number = number;
}

bool portObjectBound() {
    return g_binding.port != nullptr;
}

// A port that is about to be released counts as gone already, so that waits end.
bool portBound() {
    return g_binding.port != nullptr && g_pendingReleases.load() == 0;
}

bool portFaulted() {
    return t_call.faulted;
}

int portOpen() {
    if (g_binding.port == nullptr) return kNoPort;
    JNIEnv* env = callableEnv();
    if (env == nullptr) return -1;
    const jbyte answer = env->CallByteMethod(g_binding.port, g_binding.methods.open, g_binding.number);
    noteException(env);
    if (t_call.faulted) return -1;
    return answer < 0 ? answer : 0;
}

int portClose() {
    if (g_binding.port == nullptr) return kNoPort;
    JNIEnv* env = callableEnv();
    if (env == nullptr) return -1;
    const jint answer = env->CallIntMethod(g_binding.port, g_binding.methods.close, g_binding.number);
    noteException(env);
    if (t_call.faulted) return -1;
    return answer;
}

int portStatus(int query) {
    if (g_binding.port == nullptr) return kNoPort;
    JNIEnv* env = callableEnv();
    if (env == nullptr) return -1;
    const jint answer = env->CallIntMethod(g_binding.port, g_binding.methods.getPTermsStatus,
                                           g_binding.number, static_cast<jint>(query));
    noteException(env);
    if (t_call.faulted) return -1;
    return answer;
}

// Every byte for the printer passes here, often one byte per call: the JNI calls are the
// ones each write needs, and no more.
int portSend(const unsigned char* bytes, int length) {
    if (length <= 0) return 0;
    JNIEnv* env = callableEnv();
    if (env == nullptr) return 0;
    jbyteArray array = env->NewByteArray(length);
    if (array == nullptr) {
        t_call.faulted = true;  // OutOfMemoryError is pending
        return 0;
    }
    // Cannot fail: the region is the whole array.
    env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes));
    const jint answer = env->CallIntMethod(g_binding.port, g_binding.methods.write, g_binding.number, array, length);
    // One request can make thousands of writes: each array goes at once. Deleting a local
    // reference is allowed while an exception is pending.
    env->DeleteLocalRef(array);
    noteException(env);
    return answer;
}

}  // namespace zt7310
