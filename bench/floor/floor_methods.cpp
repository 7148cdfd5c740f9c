// The floor against which execute is measured: the JNI work that any native writer of the
// same request must do, and nothing else. It reads the command and text arrays as the
// driver's bridge does (GetArrayLength, GetByteArrayRegion, a 00 after each), then
// replays the driver's write calls from a plan: per write one new Java array of the same
// length holding the same bytes, one call of the port's write, the exception check that
// must follow a call into Java, and the deletion of the array's local reference.
// Its buffers are grown once and reused, so it never allocates per request.
// Besides, a plain line-by-line read of a file: the floor of loading a section.
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Port {
    jobject object = nullptr;  // global reference
    jmethodID write = nullptr;
    jbyte number = 1;
};

struct Plan {
    std::vector<jbyte> bytes;  // every write's bytes, one after the other
    std::vector<jint> lengths;
};

Port g_port;
Plan g_plan;
std::vector<jbyte> g_command(1);
std::vector<jbyte> g_text(1);

// The 00 that ends each of the driver's copies.
constexpr std::size_t kZerosAfter = 1;

// Copies array into buffer with the zeros after it, as the driver's scratch copies are made.
void readArray(JNIEnv* env, jbyteArray array, std::vector<jbyte>& buffer) {
    const jsize length = env->GetArrayLength(array);
    const std::size_t size = static_cast<std::size_t>(length) + kZerosAfter;
    if (buffer.size() < size) buffer.resize(size);
    env->GetByteArrayRegion(array, 0, length, buffer.data());
    std::memset(buffer.data() + length, 0, kZerosAfter);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_zt7310_bench_Floor_bind(JNIEnv* env, jobject, jobject port, jbyte number) {
    if (g_port.object != nullptr) env->DeleteGlobalRef(g_port.object);
    g_port.object = env->NewGlobalRef(port);
    jclass type = env->GetObjectClass(port);
    g_port.write = env->GetMethodID(type, "write", "(B[BI)I");
    env->DeleteLocalRef(type);
    g_port.number = number;
}

// bytes holds the writes one after the other; lengths gives each write's byte count.
JNIEXPORT void JNICALL Java_zt7310_bench_Floor_setPlan(JNIEnv* env, jobject, jbyteArray bytes, jintArray lengths) {
    g_plan.bytes.resize(static_cast<std::size_t>(env->GetArrayLength(bytes)));
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(g_plan.bytes.size()), g_plan.bytes.data());
    g_plan.lengths.resize(static_cast<std::size_t>(env->GetArrayLength(lengths)));
    env->GetIntArrayRegion(lengths, 0, static_cast<jsize>(g_plan.lengths.size()), g_plan.lengths.data());
}

// The signature of the driver's execute, so that Java reaches both the same way.
JNIEXPORT jint JNICALL Java_zt7310_bench_Floor_execute(JNIEnv* env, jobject, jbyteArray command, jbyteArray text,
                                                        jint, jbyteArray, jintArray) {
    readArray(env, command, g_command);
    readArray(env, text, g_text);
    const jbyte* bytes = g_plan.bytes.data();
    for (const jint length : g_plan.lengths) {
        jbyteArray array = env->NewByteArray(length);
        if (array == nullptr) return -1;
        env->SetByteArrayRegion(array, 0, length, bytes);
        env->CallIntMethod(g_port.object, g_port.write, g_port.number, array, length);
        env->DeleteLocalRef(array);
        if (env->ExceptionCheck()) return -1;
        bytes += length;
    }
    return 0;
}

// Reads the file line by line through a buffer of the driver's line size; the number of
// lines read.
JNIEXPORT jint JNICALL Java_zt7310_bench_Floor_readLines(JNIEnv* env, jobject, jbyteArray path) {
    std::vector<jbyte> name;
    readArray(env, path, name);
    std::FILE* file = std::fopen(reinterpret_cast<const char*>(name.data()), "r");
    if (file == nullptr) return -1;
    char line[1024];
    jint lines = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
    std::fclose(file);
    return lines;
}

}  // extern "C"
