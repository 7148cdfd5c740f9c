#include "escapes.h"

#include "config_observer.h"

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

struct Number {
    unsigned char byte;
    bool nonDigit;  // a character taken was no digit: it ended the number unread
};

// Consumes up to width characters of *cursor (fewer when the value ends first) and
// reads them as a number in base, stopping at the first non-digit; the low 8 bits.
Number takeNumber(const unsigned char*& cursor, int width, int base) {
    unsigned value = 0;
    bool digits = true;
    for (int i = 0; i < width && *cursor != 0; ++i, ++cursor) {
        const int digit = digitValue(*cursor, base);
        if (digit < 0) digits = false;
        if (digits) value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return {static_cast<unsigned char>(value & 0xFF), !digits};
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
    int position() const { return position_; }
    bool full() const { return position_ >= kMaxSequenceLength; }

private:
    unsigned char (&bytes_)[kSequenceSize];
    int position_ = 0;
};

// Tells the configuration observer, when there is one, what an escape did.
class EscapeReport {
public:
    explicit EscapeReport(const unsigned char* value) : value_(value), observer_(configObserver()) {}
    void operator()(ConfigObserver::Escape kind, const unsigned char* start, const unsigned char* end,
                    int position) const {
        if (observer_ == nullptr) return;
        observer_->escape(kind, static_cast<std::size_t>(start - value_), static_cast<std::size_t>(end - start),
                          position);
    }

private:
    const unsigned char* value_;
    ConfigObserver* observer_;
};

// A number escape: one byte from up to width characters after the escape letter.
void putNumber(Output& output, const unsigned char*& cursor, int width, int base, const unsigned char* start,
               const EscapeReport& report) {
    const unsigned char* digits = cursor;
    const Number number = takeNumber(cursor, width, base);
    if (cursor - digits < width) report(ConfigObserver::Escape::kCutShort, start, cursor, output.position());
    if (number.nonDigit) report(ConfigObserver::Escape::kNonDigit, start, cursor, output.position());
    output.put(number.byte);
}

}  // namespace

void decodeEscapes(const unsigned char* value, unsigned char (&destination)[kSequenceSize]) {
    Output output(destination);
    const EscapeReport report(value);
    bool dropped = false;
    const unsigned char* cursor = value;
    while (*cursor != 0) {
        const unsigned char* start = cursor;
        if (output.full() && !dropped) {
            report(ConfigObserver::Escape::kDropped, start, start + 1, output.position());
            dropped = true;
        }
        const unsigned char c = *cursor++;
        if (c != '\\') {
            output.put(c);
            continue;
        }
        const unsigned char kind = *cursor;
        if (kind == 0) {
            report(ConfigObserver::Escape::kSkipped, start, cursor, output.position());
            output.skip();  // a final backslash
            break;
        }
        ++cursor;
        switch (kind) {
            case '"': output.put('"'); break;
            case '\\': output.put('\\'); break;
            case '0': putNumber(output, cursor, kOctalDigits, 8, start, report); break;  // the '0' adds nothing
            case 'x':
            case 'X': putNumber(output, cursor, kHexDigits, 16, start, report); break;
            case 'b': output.put('\b'); break;
            case 'n': output.put('\n'); break;
            case 'r': output.put('\r'); break;
            case 't': output.put('\t'); break;
            default:
                report(ConfigObserver::Escape::kSkipped, start, cursor, output.position());
                output.skip();
                break;
        }
    }
    output.finish();
}

}  // namespace zt7310
