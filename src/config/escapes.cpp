#include "escapes.h"

namespace zt7310 {

namespace {

// Characters read after "\0" and after "\x".
constexpr int kOctalDigits = 3;
constexpr int kHexDigits = 2;

int digitValue(unsigned char c, int base) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

// Consumes up to width characters of *cursor (fewer when the value ends first) and
// reads them as a number in base, stopping at the first non-digit; the low 8 bits.
unsigned char takeNumber(const unsigned char*& cursor, int width, int base) {
    unsigned value = 0;
    bool digits = true;
    for (int i = 0; i < width && *cursor != 0; ++i, ++cursor) {
        const int digit = digitValue(*cursor, base);
        if (digit < 0) digits = false;
        if (digits) value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return static_cast<unsigned char>(value & 0xFF);
}

// The output position; writes past the last byte of a sequence are dropped.
class Output {
public:
    explicit Output(unsigned char (&destination)[kSequenceSize]) : bytes_(destination) {}
    void put(unsigned char byte) {
        if (position_ < kMaxSequenceLength) bytes_[position_] = byte;
        skip();
    }
    void skip() {
        if (position_ < kMaxSequenceLength) ++position_;
    }
    void finish() { bytes_[position_] = 0; }

private:
    unsigned char (&bytes_)[kSequenceSize];
    int position_ = 0;
};

}  // namespace

void decodeEscapes(const unsigned char* value, unsigned char (&destination)[kSequenceSize]) {
    Output output(destination);
    const unsigned char* cursor = value;
    while (*cursor != 0) {
        const unsigned char c = *cursor++;
        if (c != '\\') {
            output.put(c);
            continue;
        }
        const unsigned char kind = *cursor;
        if (kind == 0) {
            output.skip();  // a final backslash
            break;
        }
        ++cursor;
        switch (kind) {
            case '"': output.put('"'); break;
            case '\\': output.put('\\'); break;
            case '0': output.put(takeNumber(cursor, kOctalDigits, 8)); break;  // the '0' adds nothing
            case 'x':
            case 'X': output.put(takeNumber(cursor, kHexDigits, 16)); break;
            case 'b': output.put('\b'); break;
            case 'n': output.put('\n'); break;
            case 'r': output.put('\r'); break;
            case 't': output.put('\t'); break;
            default: output.skip(); break;
        }
    }
    output.finish();
}

}  // namespace zt7310
