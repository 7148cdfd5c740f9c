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
    if (g_capture == nullptr) g_capture = std::tmpfile();
    if (g_capture == nullptr) return JNI_FALSE;
    // Empty, and at its start: standard output shares the file's offset once it is dup2'ed.
    std::rewind(g_capture);
    if (ftruncate(fileno(g_capture), 0) != 0) return JNI_FALSE;
    const int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fileno(g_capture), STDOUT_FILENO) < 0) {
        if (saved >= 0) close(saved);
        return JNI_FALSE;
    }
    g_savedStdout = saved;
    return JNI_TRUE;
}

JNIEXPORT jbyteArray JNICALL Java_zt7310_tool_driver_Console_end(JNIEnv* env, jclass) {
    std::vector<unsigned char> bytes;
    if (g_savedStdout >= 0) {
        std::fflush(stdout);  // the C library's buffer, shared with the driver
        dup2(g_savedStdout, STDOUT_FILENO);
        close(g_savedStdout);
        g_savedStdout = -1;
        // Nearly always nothing was written: the shared offset tells without a read.
        if (lseek(fileno(g_capture), 0, SEEK_CUR) > 0) {
            std::rewind(g_capture);
            unsigned char piece[4096];
            for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, g_capture)) > 0;) {
                bytes.insert(bytes.end(), piece, piece + got);
            }
        }
    }
    return zt7310::tool::newByteArray(env, bytes.data(), bytes.size());
}

}  // extern "C"
