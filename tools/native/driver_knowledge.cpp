// The native methods of zt7310.tool.driver.Inspector that tell the tool what the driver
// knows: its keywords, how it reads a command, what its results mean, which keywords send
// which slot and which send nothing at all. All of it is the interpreter's own: its keyword
// and result tables and its reading of a command step by step, so the tool cannot drift
// from the driver it runs.
#include <jni.h>

#include <iterator>
#include <string>
#include <vector>

#include "driver_state.h"
#include "fixed_bytes.h"
#include "interpreter.h"
#include "java_arrays.h"
#include "keywords.h"
#include "tokens.h"

using namespace zt7310;
using namespace zt7310::tool;

namespace {

// Per step: the keyword's code, its token [start, end) in the command, its argument's
// status, the argument token [start, end) (-1, -1 when there is none) and value.
constexpr int kStepFields = 7;

// The keywords that send a slot, by the keyword table, those sending it the same way
// together: "LF, FF at the page end; ABSROW beyond it". Empty when none does.
std::string sentBy(int slot) {
    std::string text;
    std::string_view how;
    for (const KeywordEntry& keyword : kKeywords) {
        for (const SlotSend& send : keyword.sends) {
            if (send.slot != slot) continue;
            if (text.empty()) {
                text = keyword.name;
            } else {
                text += send.how == how ? ", " : std::string(how) + "; ";
                text += keyword.name;
            }
            how = send.how;
        }
    }
    return text + std::string(how);
}

const char* resultMeaning(int result) {
    for (const ResultMeaning& known : kRequestResults) {
        if (known.result == result) return known.meaning;
    }
    return nullptr;
}

jstring newString(JNIEnv* env, const std::string& text) { return env->NewStringUTF(text.c_str()); }

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_zt7310_tool_driver_Inspector_keywordNames(JNIEnv* env, jclass) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jobjectArray result = env->NewObjectArray(static_cast<jsize>(std::size(kKeywords)), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (result == nullptr) return nullptr;
    for (jsize i = 0; i < static_cast<jsize>(std::size(kKeywords)); ++i) {
        jstring name = newString(env, std::string(kKeywords[i].name));
        if (name == nullptr) return nullptr;
        env->SetObjectArrayElement(result, i, name);
        env->DeleteLocalRef(name);
    }
    return result;
}

JNIEXPORT jintArray JNICALL Java_zt7310_tool_driver_Inspector_keywordCodes(JNIEnv* env, jclass) {
    std::vector<jint> codes;
    for (const KeywordEntry& keyword : kKeywords) codes.push_back(keyword.code);
    jintArray result = env->NewIntArray(static_cast<jsize>(codes.size()));
    if (result != nullptr) env->SetIntArrayRegion(result, 0, static_cast<jsize>(codes.size()), codes.data());
    return result;
}

JNIEXPORT jintArray JNICALL Java_zt7310_tool_driver_Inspector_silentKeywords(JNIEnv* env, jclass) {
    std::vector<jint> codes;
    for (const KeywordEntry& keyword : kKeywords) {
        if (keyword.action == Action::kNothing) codes.push_back(keyword.code);
    }
    jintArray result = env->NewIntArray(static_cast<jsize>(codes.size()));
    if (result != nullptr) env->SetIntArrayRegion(result, 0, static_cast<jsize>(codes.size()), codes.data());
    return result;
}

JNIEXPORT jintArray JNICALL Java_zt7310_tool_driver_Inspector_read(JNIEnv* env, jclass, jbyteArray command) {
    const std::string bytes = copyByteArray(env, command);  // ends at its first 00, as for the driver
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.c_str());
    std::vector<jint> fields;
    const unsigned char* cursor = start;
    for (Step step{}; nextStep(cursor, step);) {
        const jint code = step.keyword == nullptr ? kNoKeyword : step.keyword->code;
        const auto tokenStart = static_cast<jint>(step.token.bytes - start);
        const Token& argument = step.argumentToken;
        const jint argumentStart = argument.bytes == nullptr ? -1 : static_cast<jint>(argument.bytes - start);
        const jint argumentEnd = argument.bytes == nullptr ? -1 : argumentStart + argument.length;
        const jint fieldsOfStep[] = {code, tokenStart, tokenStart + step.token.length,
                                     step.argument.status, argumentStart, argumentEnd, step.argument.value};
        static_assert(std::size(fieldsOfStep) == kStepFields, "Inspector.STEP_FIELDS counts these");
        fields.insert(fields.end(), std::begin(fieldsOfStep), std::end(fieldsOfStep));
    }
    jintArray result = env->NewIntArray(static_cast<jsize>(fields.size()));
    if (result != nullptr) env->SetIntArrayRegion(result, 0, static_cast<jsize>(fields.size()), fields.data());
    return result;
}

JNIEXPORT jstring JNICALL Java_zt7310_tool_driver_Inspector_resultMeaning(JNIEnv* env, jclass, jint result) {
    const char* meaning = resultMeaning(result);
    return meaning == nullptr ? nullptr : env->NewStringUTF(meaning);
}

JNIEXPORT jstring JNICALL Java_zt7310_tool_driver_Inspector_sentBy(JNIEnv* env, jclass, jint slot) {
    return newString(env, sentBy(slot));
}

JNIEXPORT jintArray JNICALL Java_zt7310_tool_driver_Inspector_slotLayout(JNIEnv* env, jclass) {
    const jint layout[] = {kLoadedSlots,       kSlotCarriageReturn, kSlotLineFeed,   kSlotEject,
                           kSlotColumnSpacing, kSlotLineSpacing,    kSlotReset,      kSlotCompress,
                           kCompressLength,    kColumnSpacingPrefix};
    const auto count = static_cast<jsize>(sizeof layout / sizeof layout[0]);
    jintArray result = env->NewIntArray(count);
    if (result != nullptr) env->SetIntArrayRegion(result, 0, count, layout);
    return result;
}

JNIEXPORT jobjectArray JNICALL Java_zt7310_tool_driver_Inspector_fixedSequences(JNIEnv* env, jclass) {
    struct Bytes {
        const unsigned char* bytes;
        std::size_t length;
    };
    const Bytes sequences[] = {{kForwardLine, sizeof kForwardLine},
                               {kReverseFeedOn, sizeof kReverseFeedOn},
                               {kReverseLine, sizeof kReverseLine},
                               {kReverseFeedOff, sizeof kReverseFeedOff},
                               {kDollarGlyph, sizeof kDollarGlyph}};
    return newByteArrays(env, sizeof sequences / sizeof sequences[0],
                         [env, &sequences](int i) { return newByteArray(env, sequences[i].bytes, sequences[i].length); });
}

}  // extern "C"
