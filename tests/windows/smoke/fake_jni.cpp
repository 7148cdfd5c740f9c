/*
 * A minimal JNIEnv and JavaVM for tests: only the entries the native code calls are filled in. One
 * port object and its class are the only things the lookups resolve, and each method ID points
 * into a fixed table of names and signatures. Calls through CallByteMethodV and CallIntMethodV are
 * recorded with their first argument and, for write, the bytes passed; tests read the record with
 * portCalls and clear it with forgetPortCalls. Byte arrays stay in a deque for the program's life,
 * and global references are counted so a test can check that all were released.
 */
#include "fake_jni.h"

#include <cstdarg>
#include <cstring>
#include <deque>

namespace smoke {

namespace {

// Derives from _jbyteArray so a jbyteArray points straight at it, and arrayOf can cast back.
struct ByteArray : _jbyteArray {
    std::string bytes;
};

// The port class's methods; a method ID points at its entry.
struct PortMethod {
    const char* name;
    const char* signature;
};
const PortMethod kPortMethods[] = {
    {"getVersion", "([B)I"},   {"getInformation", "([B)I"}, {"open", "(B)B"},  {"close", "(B)I"},
    {"clear", "(B)I"},         {"read", "(B[BII)I"},        {"write", "(B[BI)I"}, {"getPTermsStatus", "(BI)I"},
};

_jobject g_port;
_jclass g_portClass;
std::deque<ByteArray> g_arrays;  // a deque keeps each array where it was made
std::vector<PortCall> g_calls;
int g_globalRefs = 0;

// Declared here so the functions above can return their addresses before the definitions at the
// end.
extern JNIEnv g_env;
extern JavaVM g_vm;

ByteArray& arrayOf(jarray array) { return *static_cast<ByteArray*>(array); }

// Valid only for IDs handed out by getMethodID, which point at kPortMethods entries.
std::string methodName(jmethodID method) { return reinterpret_cast<const PortMethod*>(method)->name; }

jint JNICALL getJavaVM(JNIEnv*, JavaVM** vm) {
    *vm = &g_vm;
    return JNI_OK;
}

jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = &g_env;
    return JNI_OK;
}

jclass JNICALL getObjectClass(JNIEnv*, jobject object) { return object == &g_port ? &g_portClass : nullptr; }

// An ID is found only for the port class and only on an exact match of both name and signature;
// anything else gives null.
jmethodID JNICALL getMethodID(JNIEnv*, jclass type, const char* name, const char* signature) {
    if (type != &g_portClass) return nullptr;
    for (const PortMethod& method : kPortMethods) {
        if (std::strcmp(method.name, name) == 0 && std::strcmp(method.signature, signature) == 0) {
            return reinterpret_cast<jmethodID>(const_cast<PortMethod*>(&method));
        }
    }
    return nullptr;
}

// The same pointer comes back; only the count changes.
jobject JNICALL newGlobalRef(JNIEnv*, jobject object) {
    ++g_globalRefs;
    return object;
}

void JNICALL deleteGlobalRef(JNIEnv*, jobject) { --g_globalRefs; }

void JNICALL deleteLocalRef(JNIEnv*, jobject) {}

jboolean JNICALL exceptionCheck(JNIEnv*) { return JNI_FALSE; }

// Zero-filled and made through fakeByteArray, so it stays in the deque.
jbyteArray JNICALL newByteArray(JNIEnv*, jsize length) {
    return fakeByteArray(std::string(static_cast<std::size_t>(length), '\0'));
}

void JNICALL setByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize length, const jbyte* bytes) {
    arrayOf(array).bytes.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length),
                                 reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

void JNICALL getByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize length, jbyte* bytes) {
    arrayOf(array).bytes.copy(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length),
                              static_cast<std::size_t>(start));
}

jsize JNICALL getArrayLength(JNIEnv*, jarray array) { return static_cast<jsize>(arrayOf(array).bytes.size()); }

// The C++ wrappers of jni.h pass the variadic calls on as va_list; a jbyte argument
// arrives promoted to int.
jbyte JNICALL callByteMethodV(JNIEnv*, jobject, jmethodID method, va_list arguments) {
    g_calls.push_back({methodName(method), va_arg(arguments, int), {}});
    return 0;
}

jint JNICALL callIntMethodV(JNIEnv*, jobject, jmethodID method, va_list arguments) {
    // Every method's first argument is read as an int. Write then reads the array and its length,
    // records that many bytes and answers the length, as if all were taken; close answers
    // kCloseAnswer, and any other method answers 0.
    PortCall call{methodName(method), va_arg(arguments, int), {}};
    jint answer = 0;
    if (call.method == "write") {
        const ByteArray& array = arrayOf(va_arg(arguments, jbyteArray));
        const jint length = va_arg(arguments, jint);
        call.bytes = array.bytes.substr(0, static_cast<std::size_t>(length));
        answer = length;
    } else if (call.method == "close") {
        answer = kCloseAnswer;
    }
    g_calls.push_back(call);
    return answer;
}

// Every other function stays null.
JNINativeInterface_ makeFunctions() {
    JNINativeInterface_ functions{};
    functions.GetJavaVM = getJavaVM;
    functions.GetObjectClass = getObjectClass;
    functions.GetMethodID = getMethodID;
    functions.NewGlobalRef = newGlobalRef;
    functions.DeleteGlobalRef = deleteGlobalRef;
    functions.DeleteLocalRef = deleteLocalRef;
    functions.ExceptionCheck = exceptionCheck;
    functions.NewByteArray = newByteArray;
    functions.SetByteArrayRegion = setByteArrayRegion;
    functions.GetByteArrayRegion = getByteArrayRegion;
    functions.GetArrayLength = getArrayLength;
    functions.CallByteMethodV = callByteMethodV;
    functions.CallIntMethodV = callIntMethodV;
    return functions;
}

JNIInvokeInterface_ makeInvokeFunctions() {
    JNIInvokeInterface_ functions{};
    functions.GetEnv = getEnv;
    return functions;
}

const JNINativeInterface_ g_functions = makeFunctions();
const JNIInvokeInterface_ g_invokeFunctions = makeInvokeFunctions();
JNIEnv g_env{&g_functions};
JavaVM g_vm{&g_invokeFunctions};

}  // namespace

JNIEnv* fakeEnv() { return &g_env; }

jobject fakePort() { return &g_port; }

jbyteArray fakeByteArray(const std::string& bytes) {
    g_arrays.emplace_back();
    g_arrays.back().bytes = bytes;
    return &g_arrays.back();
}

const std::vector<PortCall>& portCalls() { return g_calls; }

void forgetPortCalls() { g_calls.clear(); }

int liveGlobalRefs() { return g_globalRefs; }

}  // namespace smoke
