#include "port_binding.h"

#include "zt7310/port.h"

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
    JavaVM* vm = nullptr;
    jobject port = nullptr;  // global reference; null when unbound
    PortMethods methods{};
    jbyte number = 0;
};

PortBinding g_binding;

// The environment of the calling thread: a JNIEnv is only valid on its own thread.
JNIEnv* currentEnv() {
    if (g_binding.vm == nullptr || g_binding.port == nullptr) return nullptr;
    void* env = nullptr;
    if (g_binding.vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// An environment for a call on the port object, or null when there is no port or a Java
// exception is already pending (no JNI call may be made then).
JNIEnv* callableEnv() {
    JNIEnv* env = currentEnv();
    if (env == nullptr || env->ExceptionCheck()) return nullptr;
    return env;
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

void unbindPort() {
    JNIEnv* env = currentEnv();
    // DeleteGlobalRef is allowed while an exception is pending.
    if (env != nullptr) env->DeleteGlobalRef(g_binding.port);
    g_binding.port = nullptr;
    g_binding.methods = PortMethods{};
}

void bindPort(JNIEnv* env, jobject port) {
    unbindPort();
    if (port == nullptr) return;
    if (env->GetJavaVM(&g_binding.vm) != JNI_OK) {
        g_binding.vm = nullptr;
        return;
    }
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

bool portBound() {
    return g_binding.port != nullptr;
}

bool portFaulted() {
    JNIEnv* env = currentEnv();
    return env != nullptr && env->ExceptionCheck();
}

int portOpen() {
    JNIEnv* env = callableEnv();
    if (env == nullptr) return -1;
    const jbyte answer = env->CallByteMethod(g_binding.port, g_binding.methods.open, g_binding.number);
    if (env->ExceptionCheck()) return -1;
    return answer < 0 ? answer : 0;
}

int portClose() {
    JNIEnv* env = callableEnv();
    if (env == nullptr) return -1;
    const jint answer = env->CallIntMethod(g_binding.port, g_binding.methods.close, g_binding.number);
    if (env->ExceptionCheck()) return -1;
    return answer;
}

int portStatus(int query) {
    JNIEnv* env = callableEnv();
    if (env == nullptr) return -1;
    const jint answer = env->CallIntMethod(g_binding.port, g_binding.methods.getPTermsStatus,
                                           g_binding.number, static_cast<jint>(query));
    if (env->ExceptionCheck()) return -1;
    return answer;
}

int portSend(const unsigned char* bytes, int length) {
    if (length <= 0) return 0;
    JNIEnv* env = callableEnv();
    if (env == nullptr) return 0;
    jbyteArray array = env->NewByteArray(length);
    if (array == nullptr) return 0;  // OutOfMemoryError is pending
    env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes));
    jint answer = 0;
    if (!env->ExceptionCheck()) {
        answer = env->CallIntMethod(g_binding.port, g_binding.methods.write, g_binding.number, array, length);
    }
    // One request can make thousands of writes: each array goes at once.
    env->DeleteLocalRef(array);
    return answer;
}

}  // namespace zt7310
