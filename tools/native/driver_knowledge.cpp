// The native methods of zt7310.tool.driver.Inspector that tell the tool what the driver
// knows: its keywords, how it reads a command, what its results mean, and which keywords
// send which slot. The keywords and the reading of tokens and arguments are the
// interpreter's own, so the tool cannot drift from the driver it runs.
#include <jni.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixed_bytes.h"
#include "java_arrays.h"
#include "keywords.h"
#include "tokens.h"
#include "zt7310/driver_state.h"
#include "zt7310/interpreter.h"
#include "zt7310/result.h"

using namespace zt7310;
using namespace zt7310::tool;

namespace {

// Per step: the keyword's code, its token [start, end) in the command, its argument's
// status, the argument token [start, end) (-1, -1 when there is none) and value.
constexpr int kStepFields = 7;

// The name of a keyword code; every code named below has one.
std::string keywordName(int code) {
    for (int i = 0; i < kKeywordNameCount; ++i) {
        if (kKeywordNames[i].code == code) return std::string(kKeywordNames[i].name);
    }
    return "?";
}

// A keyword name list such as "CR, ABSROW, RLTROW".
std::string names(std::initializer_list<int> codes) {
    std::string text;
    for (int code : codes) {
        if (!text.empty()) text += ", ";
        text += keywordName(code);
    }
    return text;
}

// Which keywords send a slot, and how; empty when none does.
std::string sentBy(int slot) {
    switch (slot) {
        case kSlotCarriageReturn: return names({kCR, kAbsRow, kRltRow});
        case kSlotLineFeed: return names({kLF, kFF});
        case kSlotEject: return names({kLF, kFF}) + " at the page end; " + names({kAbsRow}) + " beyond it";
        case kSlotColumnSpacing:
            return names({kCPI}) + " n: " + std::to_string(kColumnSpacingPrefix) + " bytes, then n in digits";
        case kSlotLineSpacing: return names({kLPI}) + " n: then the byte n";
        case kSlotReset: return names({kReset, kInit});
        case kSlotCompress: return names({kCompress}) + ": always " + std::to_string(kCompressLength) + " bytes";
        case kDuHeight: case kBoldFont: case kNormFont: case kDuWidth: case kNoDuWidth: case kNoDuHeight:
        case kNoBoldFont:
            return names({slot});  // these keywords send the slot of their own code
        default: return "";
    }
}

// Keywords after which the interpreter has sent nothing and changed nothing: those its
// runKeyword passes over, and RLTCOL and TOPMARGIN, which only check their number.
bool sendsNothing(int code) {
    switch (code) {
        case kNoPause: case kPagDetect: case kNoPagDetect: case kDuHeightWidth: case kNoDuHeightWidth:
        case kTriWidth: case kNoTriWidth: case kUnderline: case kNoUnderline: case kNoGbk:
        case kRltCol: case kTopMargin:
            return true;
        default:
            return false;
    }
}

const char* resultMeaning(int result) {
    switch (result) {
        case kOk: return "done";
        case kStatusFailed: return "INIT: the printer answered its first status question with not ready";
        case kMissingArgument: return "a keyword that takes a number came last";
        case kBadArgument: return "a number holds a non-digit or is out of range";
        default: return nullptr;
    }
}

jstring newString(JNIEnv* env, const std::string& text) { return env->NewStringUTF(text.c_str()); }

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_zt7310_tool_driver_Inspector_keywordNames(JNIEnv* env, jclass) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jobjectArray result = env->NewObjectArray(kKeywordNameCount, stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (result == nullptr) return nullptr;
    for (jsize i = 0; i < kKeywordNameCount; ++i) {
        jstring name = newString(env, std::string(kKeywordNames[i].name));
        if (name == nullptr) return nullptr;
        env->SetObjectArrayElement(result, i, name);
        env->DeleteLocalRef(name);
    }
    return result;
}

JNIEXPORT jintArray JNICALL Java_zt7310_tool_driver_Inspector_keywordCodes(JNIEnv* env, jclass) {
    std::vector<jint> codes;
    for (int i = 0; i < kKeywordNameCount; ++i) codes.push_back(kKeywordNames[i].code);
    jintArray result = env->NewIntArray(static_cast<jsize>(codes.size()));
    if (result != nullptr) env->SetIntArrayRegion(result, 0, static_cast<jsize>(codes.size()), codes.data());
    return result;
}

JNIEXPORT jintArray JNICALL Java_zt7310_tool_driver_Inspector_silentKeywords(JNIEnv* env, jclass) {
    std::vector<jint> codes;
    for (int i = 0; i < kKeywordNameCount; ++i) {
        if (sendsNothing(kKeywordNames[i].code)) codes.push_back(kKeywordNames[i].code);
    }
    jintArray result = env->NewIntArray(static_cast<jsize>(codes.size()));
    if (result != nullptr) env->SetIntArrayRegion(result, 0, static_cast<jsize>(codes.size()), codes.data());
    return result;
}

JNIEXPORT jintArray JNICALL Java_zt7310_tool_driver_Inspector_read(JNIEnv* env, jclass, jbyteArray command) {
    const std::string bytes = copyByteArray(env, command);  // ends at its first 00, as for the driver
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.c_str());
    std::vector<jint> fields;
    // As the interpreter walks a command: each token is looked up, and a keyword that takes
    // a number takes the next token, whatever it is.
    const unsigned char* cursor = start;
    for (Token token{}; nextToken(cursor, token);) {
        const int code = keywordCode(token.bytes, token.length);
        Argument argument{kOk, 0};
        Token argumentToken{nullptr, 0};
        if (takesArgument(code)) {
            const unsigned char* peek = cursor;
            if (!nextToken(peek, argumentToken)) argumentToken.bytes = nullptr;
            argument = nextArgument(cursor);
        }
        const auto tokenStart = static_cast<jint>(token.bytes - start);
        const jint argumentStart = argumentToken.bytes == nullptr ? -1 : static_cast<jint>(argumentToken.bytes - start);
        const jint argumentEnd = argumentToken.bytes == nullptr ? -1 : argumentStart + argumentToken.length;
        const jint step[] = {code, tokenStart, tokenStart + token.length, argument.status, argumentStart, argumentEnd,
                             argument.value};
        static_assert(std::size(step) == kStepFields, "Inspector.STEP_FIELDS counts these");
        fields.insert(fields.end(), std::begin(step), std::end(step));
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
