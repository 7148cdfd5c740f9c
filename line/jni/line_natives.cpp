// The native methods of com.vemo.qz.qzm.ui.device.Zt7310LinePort, all static. This file
// is the same on every system: it turns Java values into a backend's Device (backend.h)
// inside a Session (session.h), and answers back. A line handle is a Session's address.
//
// | Method                 | Signature                  | Answers                                                    |
// |------------------------|----------------------------|------------------------------------------------------------|
// | nativeCreateSerial     | (Ljava/lang/String;IIIIII)J | a handle; device, speed, data bits, parity (0 none, 1 even, |
// |                        |                            | 2 odd), stop bits, flow (0 none, 1 rtscts, 2 xonxoff, 3    |
// |                        |                            | dtrdsr), ready line (0 dsr, 1 cts, 2 none); 0 without      |
// |                        |                            | memory                                                     |
// | nativeCreatePrinter    | (Ljava/lang/String;)J      | a handle for a printer-class device                        |
// | nativeCreateTcp        | (Ljava/lang/String;I)J     | a handle for a raw TCP port: host, port                    |
// | nativeSnmpStatus       | (JLjava/lang/String;I)Z    | community, UDP port: the printer's SNMP agent answers the  |
// |                        |                            | status questions of a TCP line; false for other lines      |
// | nativeStatusRequest    | (J[BI[I)Z                  | ask, reply length, tests (online index, mask, value, paper |
// |                        |                            | index, mask, value; index -1 when not given): the status   |
// |                        |                            | from the printer's reply (status_request.h); false for a   |
// |                        |                            | line that cannot send one or has been opened               |
// | nativeCreateQueue      | (Ljava/lang/String;Ljava/lang/String;)J | a handle for a spooler's queue: name, server   |
// |                        |                            | ("" for the system's own, else "host:port")                |
// | nativeSerialRefusal    | (IIIIII)Ljava/lang/String; | the settings of nativeCreateSerial: null when this system  |
// |                        |                            | can set them, else why not                                 |
// | nativeOpen             | (JI)I                      | 0 opened, -1 failed (nativeFailure): a job not printed; a  |
// |                        |                            | job still open is ended first, unconfirmed; a retired line |
// |                        |                            | fails                                                      |
// | nativeRefuse           | (JLjava/lang/String;)V     | an open that failed before the line was asked: ends a job  |
// |                        |                            | still open, and the job it would have started is not       |
// |                        |                            | printed, for the reason given                              |
// | nativeWrite            | (J[BIII)I                  | array, offset, length, timeout: the bytes taken; fewer     |
// |                        |                            | than length when it failed (nativeFailure)                 |
// | nativeClose            | (JI)I                      | ends the open job: 0 confirmed; not confirmed              |
// |                        |                            | (nativeFailure): -1 not printed, -2 unknown. No job open:  |
// |                        |                            | the last job's outcome again (-1 when never opened)        |
// | nativeAbandon          | (J)I                       | ends an open job unconfirmed, answering as nativeClose     |
// | nativeJobOpen          | (J)Z                       | whether a job is open: its close or abandon ends it        |
// | nativeWatching         | (J)Z                       | whether the last job, ended unknown, is still watched      |
// | nativeSettle           | (JI)I                      | timeout: what the line learnt of the last job, as          |
// |                        |                            | nativeClose answers (nativeSettleText says why); -2 while  |
// |                        |                            | it is still watched. The port's watcher thread calls it;   |
// |                        |                            | nativeCancel ends it                                       |
// | nativeSettleText       | (J)Ljava/lang/String;      | the reason of the last nativeSettle, for its caller alone  |
// | nativeStatus           | (JII)I                     | query, timeout: 0 ready, -1 not ready (nativeStatusText)   |
// | nativeFailure          | (J)Ljava/lang/String;      | why the last open, write or close failed                   |
// | nativeStatusText       | (J)Ljava/lang/String;      | what the last status question found                        |
// | nativeSpoolerJob       | (J)I                       | the spooler's number for the current or last job, 0 if none |
// | nativeReceived         | (J)[B                      | what the printer sent back during the job, bounded          |
// | nativeCancel           | (J)V                       | from any thread: ends the wait in progress and the job     |
// | nativeDestroy          | (J)V                       | ends an open job unconfirmed and frees the handle          |
// | nativeVersion          | ()Ljava/lang/String;       | the release this library was built as, such as "1.0.0"     |
// | nativeDevices          | ()[Ljava/lang/String;      | the devices the system lists (listing.h): first why they   |
// |                        |                            | could not be listed (null when they were), then their      |
// |                        |                            | records, one after the other; null without memory          |
// | nativeQueues           | (Ljava/lang/String;I)[Ljava/lang/String; | server ("" the system's), timeout: first |
// |                        |                            | why the queues could not be listed (null when they were),  |
// |                        |                            | then the queues' records; null without memory              |
//
// A listed record's fields, null where unknown: kind (serial, printer, queue), device,
// USB vendor, USB product, serial number, manufacturer, product, device ID, state, state
// message, device URI, accepting jobs ("yes" or "no").
//
// The job outcomes' numbers: 0 delivered, -1 not printed, -2 unknown.
//
// Timeouts are milliseconds. Every call but nativeCancel comes from the Java object under
// its lock; nativeCancel may run meanwhile, and never after nativeDestroy.
#include <jni.h>

#include "com_vemo_qz_qzm_ui_device_Zt7310LinePort.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../backend.h"
#include "../listing.h"
#include "../session.h"
#include "../snmp_status.h"
#include "java_text.h"

// The build names the release; the Java class refuses a library of another one.
#ifndef ZT7310_LINE_VERSION
#error "ZT7310_LINE_VERSION is the project's version, set by the build"
#endif

using namespace zt7310::line;

namespace {

struct LineHandle {
    explicit LineHandle(std::unique_ptr<Device> device) : session(std::move(device)) {}
    Session session;
    std::string failure;
    std::string statusText;
    // Written and read by the thread that settles only.
    std::string settleText;
};

LineHandle* handleOf(jlong line) {
    return reinterpret_cast<LineHandle*>(static_cast<std::intptr_t>(line));
}

jlong created(std::unique_ptr<Device> device) {
    if (!device) return 0;
    auto* handle = new (std::nothrow) LineHandle(std::move(device));
    return static_cast<jlong>(reinterpret_cast<std::intptr_t>(handle));
}

// A C++ exception must not cross into the JVM: the only one the lines can throw is
// running out of memory, which becomes a failure of the call.
template <typename Call>
auto guarded(LineHandle* handle, Call call, decltype(call()) failed) -> decltype(call()) {
    try {
        return call();
    } catch (const std::exception& e) {
        if (handle) handle->failure = std::string("internal failure: ") + e.what();
    }
    return failed;
}

jint outcomeCode(const JobOutcome& outcome) {
    switch (outcome.delivery) {
        case Delivery::delivered: return 0;
        case Delivery::notPrinted: return -1;
        case Delivery::unknown: break;
    }
    return -2;
}

SerialSettings serialSettings(jint speed, jint dataBits, jint parity, jint stopBits, jint flow, jint ready) {
    SerialSettings settings;
    settings.speed = speed;
    settings.dataBits = dataBits == 7 ? 7 : 8;
    settings.parity = parity == com_vemo_qz_qzm_ui_device_Zt7310LinePort_PARITY_EVEN  ? Parity::even
                      : parity == com_vemo_qz_qzm_ui_device_Zt7310LinePort_PARITY_ODD ? Parity::odd
                                                                                       : Parity::none;
    settings.stopBits = stopBits == 2 ? 2 : 1;
    settings.flow = flow == com_vemo_qz_qzm_ui_device_Zt7310LinePort_FLOW_RTSCTS    ? Flow::rtscts
                    : flow == com_vemo_qz_qzm_ui_device_Zt7310LinePort_FLOW_XONXOFF ? Flow::xonxoff
                    : flow == com_vemo_qz_qzm_ui_device_Zt7310LinePort_FLOW_DTRDSR  ? Flow::dtrdsr
                                                                                     : Flow::none;
    settings.ready = ready == com_vemo_qz_qzm_ui_device_Zt7310LinePort_READY_CTS    ? ReadyLine::cts
                     : ready == com_vemo_qz_qzm_ui_device_Zt7310LinePort_READY_NONE ? ReadyLine::none
                                                                                      : ReadyLine::dsr;
    return settings;
}

constexpr int kListedFields = com_vemo_qz_qzm_ui_device_Zt7310LinePort_LISTED_FIELDS;

const char* kindName(ListedLine::Kind kind) {
    switch (kind) {
        case ListedLine::Kind::serial: return "serial";
        case ListedLine::Kind::printer: return "printer";
        case ListedLine::Kind::queue: break;
    }
    return "queue";
}

// Sets element at of the array to the text, null when empty; false when the JVM has no
// memory (an exception is then pending).
bool setText(JNIEnv* env, jobjectArray array, jsize at, const std::string& text) {
    if (text.empty()) return true;
    jstring value = javaString(env, text);
    if (value == nullptr) return false;
    env->SetObjectArrayElement(array, at, value);
    env->DeleteLocalRef(value);
    return !env->ExceptionCheck();
}

jobjectArray listedRecords(JNIEnv* env, const std::string& first, const std::vector<ListedLine>& lines);

// The records of listed lines after a first element; null when there is no memory for them.
jobjectArray listedArray(JNIEnv* env, const std::string& first, const std::vector<ListedLine>& lines) {
    try {
        return listedRecords(env, first, lines);
    } catch (const std::exception&) {
        return nullptr;
    }
}

jobjectArray listedRecords(JNIEnv* env, const std::string& first, const std::vector<ListedLine>& lines) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr) return nullptr;
    const jsize size = static_cast<jsize>(1 + lines.size() * kListedFields);
    jobjectArray array = env->NewObjectArray(size, stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (array == nullptr || !setText(env, array, 0, first)) return nullptr;
    jsize at = 1;
    for (const ListedLine& line : lines) {
        const std::string fields[kListedFields] = {kindName(line.kind), line.device, line.usbVendor, line.usbProduct,
                                                   line.serialNumber, line.manufacturer, line.product, line.deviceId,
                                                   line.state, line.stateMessage, line.deviceUri,
                                                   line.kind == ListedLine::Kind::queue ? (line.accepting ? "yes" : "no")
                                                                                        : ""};
        for (const std::string& field : fields) {
            if (!setText(env, array, at++, field)) return nullptr;
        }
    }
    return array;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeCreateSerial(
    JNIEnv* env, jclass, jstring device, jint speed, jint dataBits, jint parity, jint stopBits, jint flow, jint ready) {
    const std::string path = utf8(env, device);
    return guarded(
        nullptr,
        [&] { return created(makeSerialDevice(path, serialSettings(speed, dataBits, parity, stopBits, flow, ready))); },
        jlong{0});
}

JNIEXPORT jstring JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeSerialRefusal(
    JNIEnv* env, jclass, jint speed, jint dataBits, jint parity, jint stopBits, jint flow, jint ready) {
    const std::string refusal = guarded(
        nullptr,
        [&] { return serialSettingsRefusal(serialSettings(speed, dataBits, parity, stopBits, flow, ready)); },
        std::string("no memory to check the settings"));
    return refusal.empty() ? nullptr : javaString(env, refusal);
}

JNIEXPORT jlong JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeCreatePrinter(JNIEnv* env, jclass,
                                                                                       jstring device) {
    const std::string path = utf8(env, device);
    return guarded(nullptr, [&] { return created(makePrinterDevice(path)); }, jlong{0});
}

JNIEXPORT jlong JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeCreateTcp(JNIEnv* env, jclass,
                                                                                   jstring host, jint port) {
    const std::string name = utf8(env, host);
    return guarded(nullptr, [&] { return created(makeTcpDevice(name, port)); }, jlong{0});
}

JNIEXPORT jboolean JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeSnmpStatus(JNIEnv* env, jclass,
                                                                                       jlong line, jstring community,
                                                                                       jint port) {
    LineHandle* handle = handleOf(line);
    SnmpSettings settings;
    settings.community = utf8(env, community);
    settings.port = port;
    return guarded(
        handle, [&] { return handle->session.askSnmp(settings) ? JNI_TRUE : JNI_FALSE; }, jboolean{JNI_FALSE});
}

JNIEXPORT jboolean JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeStatusRequest(
    JNIEnv* env, jclass, jlong line, jbyteArray ask, jint reply, jintArray tests) {
    LineHandle* handle = handleOf(line);
    if (ask == nullptr || tests == nullptr || env->GetArrayLength(tests) != 6 || reply < 1 || reply > 8) return JNI_FALSE;
    return guarded(
        handle,
        [&] {
            StatusRequest request;
            request.ask.resize(static_cast<std::size_t>(env->GetArrayLength(ask)));
            if (!request.ask.empty()) {
                env->GetByteArrayRegion(ask, 0, static_cast<jsize>(request.ask.size()),
                                        reinterpret_cast<jbyte*>(request.ask.data()));
            }
            jint given[6];
            env->GetIntArrayRegion(tests, 0, 6, given);
            request.reply = reply;
            ReplyTest* each[2] = {&request.online, &request.paper};
            for (int i = 0; i < 2; ++i) {
                const jint index = given[3 * i];
                if (index < 0) continue;
                if (index >= reply) return JNI_FALSE;
                each[i]->given = true;
                each[i]->index = index;
                each[i]->mask = static_cast<unsigned>(given[3 * i + 1]) & 0xFFu;
                each[i]->value = static_cast<unsigned>(given[3 * i + 2]) & 0xFFu;
            }
            return handle->session.useStatusRequest(request) ? JNI_TRUE : JNI_FALSE;
        },
        jboolean{JNI_FALSE});
}

JNIEXPORT jlong JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeCreateQueue(JNIEnv* env, jclass,
                                                                                     jstring name, jstring server) {
    const std::string queue = utf8(env, name);
    const std::string spooler = utf8(env, server);
    return guarded(nullptr, [&] { return created(makeQueueDevice(queue, spooler)); }, jlong{0});
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeOpen(JNIEnv*, jclass, jlong line,
                                                                              jint timeoutMillis) {
    LineHandle* handle = handleOf(line);
    return guarded(
        handle,
        [&] {
            const Outcome opened = handle->session.open(timeoutMillis);
            handle->failure = opened.reason;
            return opened.ok ? jint{0} : jint{-1};
        },
        jint{-1});
}

JNIEXPORT jboolean JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeWatching(JNIEnv*, jclass,
                                                                                      jlong line) {
    return handleOf(line)->session.watching() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeSettle(JNIEnv*, jclass, jlong line,
                                                                                jint timeoutMillis) {
    LineHandle* handle = handleOf(line);
    try {
        const JobOutcome learnt = handle->session.settle(timeoutMillis);
        handle->settleText = learnt.reason;
        return outcomeCode(learnt);
    } catch (const std::exception& e) {
        handle->settleText = std::string("internal failure: ") + e.what();
    }
    return -2;
}

JNIEXPORT jstring JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeSettleText(JNIEnv* env, jclass,
                                                                                       jlong line) {
    return javaString(env, handleOf(line)->settleText);
}

JNIEXPORT void JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeRefuse(JNIEnv* env, jclass, jlong line,
                                                                                  jstring why) {
    LineHandle* handle = handleOf(line);
    const std::string reason = utf8(env, why);
    guarded(
        handle,
        [&] {
            handle->session.refuse(reason);
            handle->failure = reason;
            return 0;
        },
        0);
}

JNIEXPORT jboolean JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeJobOpen(JNIEnv*, jclass, jlong line) {
    return handleOf(line)->session.isOpen() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeWrite(JNIEnv* env, jclass, jlong line,
                                                                               jbyteArray data, jint offset,
                                                                               jint length, jint timeoutMillis) {
    LineHandle* handle = handleOf(line);
    if (data == nullptr || offset < 0 || length <= 0 || offset > env->GetArrayLength(data) - length) {
        handle->failure = "bad array bounds";
        return 0;
    }
    return guarded(
        handle,
        [&] {
            // The bytes are copied out: the wait that may follow must not hold the array.
            std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
            env->GetByteArrayRegion(data, offset, length, reinterpret_cast<jbyte*>(bytes.data()));
            const WriteOutcome written = handle->session.write(bytes.data(), bytes.size(), timeoutMillis);
            handle->failure = written.ok ? std::string() : written.reason;
            return static_cast<jint>(written.ok ? bytes.size() : written.taken);
        },
        jint{0});
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeClose(JNIEnv*, jclass, jlong line,
                                                                               jint timeoutMillis) {
    LineHandle* handle = handleOf(line);
    return guarded(
        handle,
        [&] {
            const JobOutcome closed = handle->session.close(timeoutMillis);
            handle->failure = closed.reason;
            return outcomeCode(closed);
        },
        jint{-2});
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeAbandon(JNIEnv*, jclass, jlong line) {
    LineHandle* handle = handleOf(line);
    return guarded(
        handle,
        [&] {
            const JobOutcome abandoned = handle->session.abandon();
            handle->failure = abandoned.reason;
            return outcomeCode(abandoned);
        },
        jint{-2});
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeStatus(JNIEnv*, jclass, jlong line,
                                                                                jint query, jint timeoutMillis) {
    LineHandle* handle = handleOf(line);
    return guarded(
        handle,
        [&] {
            const StatusAnswer answer = handle->session.status(query, timeoutMillis);
            handle->statusText = answer.explanation;
            return static_cast<jint>(answer.answer);
        },
        jint{-1});
}

JNIEXPORT jstring JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeFailure(JNIEnv* env, jclass,
                                                                                    jlong line) {
    return javaString(env, handleOf(line)->failure);
}

JNIEXPORT jstring JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeStatusText(JNIEnv* env, jclass,
                                                                                       jlong line) {
    return javaString(env, handleOf(line)->statusText);
}

JNIEXPORT jint JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeSpoolerJob(JNIEnv*, jclass, jlong line) {
    return handleOf(line)->session.spoolerJob();
}

JNIEXPORT jbyteArray JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeReceived(JNIEnv* env, jclass,
                                                                                        jlong line) {
    LineHandle* handle = handleOf(line);
    const std::vector<unsigned char> bytes =
        guarded(handle, [&] { return handle->session.received(); }, std::vector<unsigned char>());
    jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
    if (array != nullptr && !bytes.empty()) {
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
    }
    return array;
}

JNIEXPORT void JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeCancel(JNIEnv*, jclass, jlong line) {
    handleOf(line)->session.cancel();
}

JNIEXPORT void JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeDestroy(JNIEnv*, jclass, jlong line) {
    LineHandle* handle = handleOf(line);
    guarded(
        handle,
        [&] {
            handle->session.abandon();
            return 0;
        },
        0);
    delete handle;
}

JNIEXPORT jobjectArray JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeDevices(JNIEnv* env, jclass) {
    std::vector<ListedLine> devices;
    std::string failure;
    try {
        devices = listDevices();
    } catch (const std::exception& e) {
        failure = std::string("internal failure: ") + e.what();
    }
    return listedArray(env, failure, devices);
}

JNIEXPORT jobjectArray JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeQueues(JNIEnv* env, jclass,
                                                                                       jstring server,
                                                                                       jint timeoutMillis) {
    const std::string spooler = utf8(env, server);
    QueueListing listing;
    try {
        listing = listQueues(spooler, timeoutMillis);
    } catch (const std::exception& e) {
        listing.failure = std::string("internal failure: ") + e.what();
    }
    return listedArray(env, listing.failure, listing.queues);
}

JNIEXPORT jstring JNICALL Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_nativeVersion(JNIEnv* env, jclass) {
    return javaString(env, ZT7310_LINE_VERSION);
}

}  // extern "C"
