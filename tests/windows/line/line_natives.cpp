/*
 * Calls the line DLL's exported JNI functions directly, as a JVM would, passing the fake JNI
 * environment and class. The kNatives table pairs each native's name with its Java argument
 * signature, from which exportedName builds the symbol: decorated with an underscore and an @-byte
 * count on 32-bit x86, plain elsewhere. The constructor checks every table entry once and records
 * whether all were found. Each wrapper then looks its function up again, casts it to the matching
 * JNICALL signature, wraps its arguments as fake Java objects, and turns any returned string, byte
 * array or string array back into C++ values.
 */
#include "line_natives.h"

#include "fake_line_jni.h"

namespace linetest {

namespace {

// Prefix of the JNI symbol shared by every native of the Java class; the method name is appended
// directly.
constexpr char kClassPrefix[] = "Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_";

// The natives with their Java arguments, as Zt7310LinePort declares them.
const struct {
    const char* name;
    // Java signature letters for the arguments only, without parentheses or return type.
    const char* arguments;
} kNatives[] = {
    {"nativeCreateSerial", "Ljava/lang/String;IIIIII"},
    {"nativeSerialRefusal", "IIIIII"},
    {"nativeCreatePrinter", "Ljava/lang/String;"},
    {"nativeCreateTcp", "Ljava/lang/String;I"},
    {"nativeSnmpStatus", "JLjava/lang/String;I"},
    {"nativeStatusRequest", "J[BI[I"},
    {"nativeCreateQueue", "Ljava/lang/String;Ljava/lang/String;"},
    {"nativeOpen", "JI"},
    {"nativeWrite", "J[BIII"},
    {"nativeClose", "JI"},
    {"nativeAbandon", "J"},
    {"nativeWatching", "J"},
    {"nativeSettle", "JI"},
    {"nativeSettleText", "J"},
    {"nativeRefuse", "JLjava/lang/String;"},
    {"nativeJobOpen", "J"},
    {"nativeStatus", "JII"},
    {"nativeFailure", "J"},
    {"nativeStatusText", "J"},
    {"nativeSpoolerJob", "J"},
    {"nativeReceived", "J"},
    {"nativeCancel", "J"},
    {"nativeDestroy", "J"},
    {"nativeDevices", ""},
    {"nativeQueues", "Ljava/lang/String;I"},
};

// Bytes of arguments on the 32-bit stack: the JNI environment and the class, then four
// for each Java argument but a long or a double, which take eight.
[[maybe_unused]] int argumentBytes(const std::string& arguments) {
    // Starts with eight for the environment and class. For example, "JLjava/lang/String;I" gives 8
    // + 8 + 4 + 4 = 24, and "J[BIII" gives 8 + 8 + 4 * 4 = 32.
    int bytes = 8;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // An array is one reference, so "[J" counts four even though its elements are longs; every
        // leading '[' is skipped first.
        const bool array = arguments[i] == '[';
        while (arguments[i] == '[') ++i;
        // A class name is skipped in one step by jumping to its closing ';'.
        if (arguments[i] == 'L') i = arguments.find(';', i);
        bytes += !array && (arguments[i] == 'J' || arguments[i] == 'D') ? 8 : 4;
    }
    return bytes;
}

// A name not in kNatives gets no arguments, so on 32-bit x86 its symbol would end in @8.
const char* argumentsOf(const std::string& method) {
    for (const auto& native : kNatives) {
        if (method == native.name) return native.arguments;
    }
    return "";
}

// Going through void* turns the FARPROC into any function-pointer type.
template <typename Function>
Function as(FARPROC address) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

// On 32-bit x86 the exports use the stdcall decoration: a leading underscore and the byte count of
// the arguments after '@'.
std::string exportedName(const std::string& method, const std::string& arguments) {
#if defined(__i386__)
    return "_" + std::string(kClassPrefix) + method + "@" + std::to_string(argumentBytes(arguments));
#else
    (void)arguments;
    return kClassPrefix + method;
#endif
}

// Looks up every native once, so each one missing is reported as its own failed check.
LineNatives::LineNatives(HMODULE dll, smoke::Checks& checks) : dll_(dll) {
    for (const auto& native : kNatives) {
        const std::string name = exportedName(native.name, native.arguments);
        const bool found = GetProcAddress(dll, name.c_str()) != nullptr;
        checks.expect(found, "GetProcAddress finds " + name);
        // ANDing in each result means a single missing export leaves complete_ false.
        complete_ = complete_ && found;
    }
}

// Rebuilds the decorated name on each call from the table's signature for method.
FARPROC LineNatives::find(const char* method) {
    return GetProcAddress(dll_, exportedName(method, argumentsOf(method)).c_str());
}

// The device name becomes a fake Java string that lives until the program ends.
jlong LineNatives::createSerial(const std::string& device, int speed, int dataBits, int parity, int stopBits, int flow,
                                int ready) {
    using Function = jlong(JNICALL*)(JNIEnv*, jclass, jstring, jint, jint, jint, jint, jint, jint);
    return as<Function>(find("nativeCreateSerial"))(fakeEnv(), fakeClass(), javaString(device), speed, dataBits,
                                                     parity, stopBits, flow, ready);
}

jlong LineNatives::createPrinter(const std::string& device) {
    using Function = jlong(JNICALL*)(JNIEnv*, jclass, jstring);
    return as<Function>(find("nativeCreatePrinter"))(fakeEnv(), fakeClass(), javaString(device));
}

jlong LineNatives::createTcp(const std::string& host, int port) {
    using Function = jlong(JNICALL*)(JNIEnv*, jclass, jstring, jint);
    return as<Function>(find("nativeCreateTcp"))(fakeEnv(), fakeClass(), javaString(host), port);
}

jlong LineNatives::createQueue(const std::string& name, const std::string& server) {
    using Function = jlong(JNICALL*)(JNIEnv*, jclass, jstring, jstring);
    return as<Function>(find("nativeCreateQueue"))(fakeEnv(), fakeClass(), javaString(name), javaString(server));
}

jint LineNatives::open(jlong line, jint timeoutMillis) {
    using Function = jint(JNICALL*)(JNIEnv*, jclass, jlong, jint);
    return as<Function>(find("nativeOpen"))(fakeEnv(), fakeClass(), line, timeoutMillis);
}

// Sends the whole string: the offset is 0 and the length is its size.
jint LineNatives::write(jlong line, const std::string& bytes, jint timeoutMillis) {
    using Function = jint(JNICALL*)(JNIEnv*, jclass, jlong, jbyteArray, jint, jint, jint);
    return as<Function>(find("nativeWrite"))(fakeEnv(), fakeClass(), line, javaBytes(bytes), 0,
                                             static_cast<jint>(bytes.size()), timeoutMillis);
}

jint LineNatives::close(jlong line, jint timeoutMillis) {
    using Function = jint(JNICALL*)(JNIEnv*, jclass, jlong, jint);
    return as<Function>(find("nativeClose"))(fakeEnv(), fakeClass(), line, timeoutMillis);
}

jint LineNatives::status(jlong line, jint query, jint timeoutMillis) {
    using Function = jint(JNICALL*)(JNIEnv*, jclass, jlong, jint, jint);
    return as<Function>(find("nativeStatus"))(fakeEnv(), fakeClass(), line, query, timeoutMillis);
}

std::string LineNatives::failure(jlong line) {
    using Function = jstring(JNICALL*)(JNIEnv*, jclass, jlong);
    // A null string from the DLL reads as "(null)".
    return textOf(as<Function>(find("nativeFailure"))(fakeEnv(), fakeClass(), line));
}

std::string LineNatives::statusText(jlong line) {
    using Function = jstring(JNICALL*)(JNIEnv*, jclass, jlong);
    return textOf(as<Function>(find("nativeStatusText"))(fakeEnv(), fakeClass(), line));
}

std::string LineNatives::received(jlong line) {
    using Function = jbyteArray(JNICALL*)(JNIEnv*, jclass, jlong);
    // A null byte array reads as empty.
    return bytesOf(as<Function>(find("nativeReceived"))(fakeEnv(), fakeClass(), line));
}

void LineNatives::cancel(jlong line) {
    using Function = void(JNICALL*)(JNIEnv*, jclass, jlong);
    as<Function>(find("nativeCancel"))(fakeEnv(), fakeClass(), line);
}

void LineNatives::destroy(jlong line) {
    using Function = void(JNICALL*)(JNIEnv*, jclass, jlong);
    as<Function>(find("nativeDestroy"))(fakeEnv(), fakeClass(), line);
}

// The only native in the table that takes no Java arguments.
std::vector<std::string> LineNatives::devices() {
    using Function = jobjectArray(JNICALL*)(JNIEnv*, jclass);
    return textsOf(as<Function>(find("nativeDevices"))(fakeEnv(), fakeClass()));
}

std::vector<std::string> LineNatives::queues(const std::string& server, jint timeoutMillis) {
    using Function = jobjectArray(JNICALL*)(JNIEnv*, jclass, jstring, jint);
    return textsOf(as<Function>(find("nativeQueues"))(fakeEnv(), fakeClass(), javaString(server), timeoutMillis));
}

}  // namespace linetest
