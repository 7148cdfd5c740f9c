// The native methods of zt7310.tool.driver.Console: what the driver writes to standard
// output (after PAUSE, or when a section cannot be loaded) is GBK, which a UTF-8 terminal
// shows garbled. While a capture runs, standard output goes to a temporary file, so the
// tool can show those bytes decoded. The tool writes nothing to standard output meanwhile.
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "java_arrays.h"

namespace {

int g_savedStdout = -1;
std::FILE* g_capture = nullptr;

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_zt7310_tool_driver_Console_begin(JNIEnv*, jclass) {
    if (g_savedStdout >= 0) return JNI_FALSE;
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    if (capture == nullptr) return JNI_FALSE;
    const int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fileno(capture), STDOUT_FILENO) < 0) {
        if (saved >= 0) close(saved);
        std::fclose(capture);
        return JNI_FALSE;
    }
    g_savedStdout = saved;
    g_capture = capture;
    return JNI_TRUE;
}

JNIEXPORT jbyteArray JNICALL Java_zt7310_tool_driver_Console_end(JNIEnv* env, jclass) {
    std::vector<unsigned char> bytes;
    if (g_savedStdout >= 0) {
        std::fflush(stdout);  // the C library's buffer, shared with the driver
        dup2(g_savedStdout, STDOUT_FILENO);
        close(g_savedStdout);
        g_savedStdout = -1;
        std::rewind(g_capture);
        unsigned char piece[4096];
        for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, g_capture)) > 0;) {
            bytes.insert(bytes.end(), piece, piece + got);
        }
        std::fclose(g_capture);
        g_capture = nullptr;
    }
    return zt7310::tool::newByteArray(env, bytes.data(), bytes.size());
}

}  // extern "C"
