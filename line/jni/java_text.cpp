/*
 * Converts text between Java's UTF-16 strings and standard UTF-8. utf8 copies the string's UTF-16
 * units, joins each valid surrogate pair into one code point and encodes it in one to four bytes.
 * javaString decodes the UTF-8 one character at a time and writes UTF-16, splitting characters
 * above U+FFFF into a surrogate pair. Malformed input in either direction becomes U+FFFD instead
 * of failing.
 */
#include "java_text.h"

#include <vector>

namespace zt7310::line {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// For U+1F600, c becomes 0xF600, giving 0xD83D then 0xDE00.
void appendUtf16(std::vector<jchar>& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<jchar>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
        out.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
    }
}

// The character at bytes[i], moving i past it; U+FFFD for a byte that starts none.
char32_t decodeUtf8(const std::string& bytes, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char first = byte(i++);
    if (first < 0x80) return first;
    // 0xC0 and 0xC1 get -1 because they could only start an overlong two-byte form. Bytes from
    // 0xF5 up fall into the 2 branch, so the next line rejects them separately.
    int more = first >= 0xF0 && first < 0xF5 ? 3 : first >= 0xE0 ? 2 : first >= 0xC2 && first < 0xE0 ? 1 : -1;
    if (first >= 0xF5 || more < 0) return kReplacement;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t c = first & (0x3F >> more);
    const std::size_t start = i;
    for (int k = 0; k < more; ++k) {
        if (i >= bytes.size() || (byte(i) & 0xC0) != 0x80) {
            // Rewinding means only the lead byte is replaced, so the next character is decoded
            // from the byte that broke the sequence.
            i = start;
            return kReplacement;
        }
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    // This rejects overlong forms such as E0 80 80 (which decodes to 0, below 0x800), values above
    // U+10FFFF, and encoded surrogates.
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return kReplacement;
    return c;
}

}  // namespace

std::string utf8(JNIEnv* env, jstring text) {
    if (text == nullptr) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // A high surrogate counts only when a low surrogate follows it; otherwise the next branch
        // replaces it.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

jstring javaString(JNIEnv* env, const std::string& text) {
    std::vector<jchar> units;
    for (std::size_t i = 0; i < text.size();) appendUtf16(units, decodeUtf8(text, i));
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

}  // namespace zt7310::line
