/*
 * Encodes GET and GETNEXT requests into BER bytes and decodes responses from them. Writing builds
 * each TLV from the inside out: a content vector is filled first, then putTlv wraps it with a tag
 * and a length. Reading walks a Reader cursor, and each element call hands out a sub-Reader
 * bounded to exactly one element's content, so a nested parser cannot reach past its parent's end.
 * Every reading step returns an empty string on success or the reason it refused, and its caller
 * stops at the first non-empty one.
 */
#include "snmp_codec.h"

namespace zt7310::line::snmp {

namespace {

// Universal BER tags. The three context tags from 0x80 are the version 2c exceptions that a
// binding may carry in place of a value.
constexpr unsigned char kInteger = 0x02;
constexpr unsigned char kOctets = 0x04;
constexpr unsigned char kNull = 0x05;
constexpr unsigned char kOidTag = 0x06;
constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kNoSuchObject = 0x80;
constexpr unsigned char kNoSuchInstance = 0x81;
constexpr unsigned char kEndOfMibView = 0x82;

// Writing.

void putLength(std::vector<unsigned char>& out, std::size_t length) {
    // Short form: one byte holds any length from 0 to 127.
    if (length < 0x80) {
        out.push_back(static_cast<unsigned char>(length));
        return;
    }
    unsigned char digits[sizeof(std::size_t)];
    int count = 0;
    // Long form collects the length's bytes least significant first, and the loop below writes
    // them back in reverse after the 0x80-plus-count byte. For 300 (0x012C) this writes 0x82 0x01
    // 0x2C.
    for (std::size_t rest = length; rest != 0; rest >>= 8) digits[count++] = static_cast<unsigned char>(rest & 0xFF);
    out.push_back(static_cast<unsigned char>(0x80 | count));
    while (count > 0) out.push_back(digits[--count]);
}

void putTlv(std::vector<unsigned char>& out, unsigned char tag, const std::vector<unsigned char>& content) {
    out.push_back(tag);
    putLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
}

std::vector<unsigned char> integerContent(std::int64_t value) {
    std::vector<unsigned char> bytes;
    // The shortest two's complement form: drop leading bytes that repeat the sign.
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
    std::size_t first = 0;
    // Keeps at least one byte. A leading 0x00 is dropped only when the next byte's top bit is
    // clear, and a leading 0xFF only when it is set, so the sign survives. 128 keeps 0x00 0x80,
    // 127 becomes 0x7F, -1 becomes 0xFF and 0 becomes 0x00.
    while (first + 1 < bytes.size() && ((bytes[first] == 0x00 && !(bytes[first + 1] & 0x80)) ||
                                        (bytes[first] == 0xFF && (bytes[first + 1] & 0x80)))) {
        ++first;
    }
    return {bytes.begin() + static_cast<long>(first), bytes.end()};
}

// Base-128 with the high bit set on every group but the last, most significant group first: 200
// becomes 0x81 0x48. Five groups cover 32 bits.
void putBase128(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(static_cast<unsigned char>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

std::vector<unsigned char> oidContent(const Oid& oid) {
    std::vector<unsigned char> bytes;
    // BER folds the first two parts into one value, first * 40 + second, so 1.3 becomes 43. A name
    // of one part is written as if its second part were 0, and an empty name as a single 0.
    if (oid.size() < 2) {
        putBase128(bytes, oid.empty() ? 0 : oid[0] * 40);
        return bytes;
    }
    putBase128(bytes, oid[0] * 40 + oid[1]);
    for (std::size_t i = 2; i < oid.size(); ++i) putBase128(bytes, oid[i]);
    return bytes;
}

// Reading: a cursor over bytes that never passes their end.

struct Reader {
    // at is the next unread byte and end is one past the last; every read checks end - at before
    // it moves at.
    const unsigned char* at;
    const unsigned char* end;

    bool empty() const { return at == end; }

    // Reads a tag and its length; content gets a reader of exactly the content.
    std::string element(unsigned char* tag, Reader* content) {
        // A tag byte and a length byte must both be present before either is read.
        if (end - at < 2) return "a value is cut short";
        *tag = *at++;
        // Five low bits all set would mean the tag number continues in further bytes, which this
        // reader does not take.
        if ((*tag & 0x1F) == 0x1F) return "a multi-byte tag";
        std::size_t length = *at++;
        if (length & 0x80) {
            const std::size_t count = length & 0x7F;
            if (count == 0) return "an indefinite length";
            // At most four length bytes are read, so the length fits in 32 bits; the check below
            // then compares it with the bytes actually left.
            if (count > 4) return "a length of more than four bytes";
            if (static_cast<std::size_t>(end - at) < count) return "a length is cut short";
            length = 0;
            for (std::size_t i = 0; i < count; ++i) length = (length << 8) | *at++;
        }
        if (static_cast<std::size_t>(end - at) < length) return "a value runs past the end";
        *content = Reader{at, at + length};
        // The outer cursor jumps past the content, so the next element call reads the following
        // sibling.
        at += length;
        return {};
    }

    // Reads one element and refuses it unless its tag is the wanted one; what names the element in
    // the reason.
    std::string expect(unsigned char wanted, Reader* content, const char* what) {
        unsigned char tag = 0;
        std::string why = element(&tag, content);
        if (!why.empty()) return why;
        if (tag != wanted) return std::string(what) + " has the wrong type";
        return {};
    }
};

std::string readInteger(Reader content, std::int64_t* value, const char* what) {
    const std::size_t length = static_cast<std::size_t>(content.end - content.at);
    if (length == 0 || length > 8) return std::string(what) + " is not an integer of 1 to 8 bytes";
    // Starts from all ones when the first byte is negative, so the bytes shifted in are
    // sign-extended: content 0xFF yields -1, and content 0x00 0x80 yields 128.
    std::uint64_t bits = (*content.at & 0x80) ? ~std::uint64_t{0} : 0;
    for (; content.at != content.end; ++content.at) bits = (bits << 8) | *content.at;
    *value = static_cast<std::int64_t>(bits);
    return {};
}

std::string readSmallInteger(Reader& in, int* value, const char* what) {
    Reader content{};
    std::string why = in.expect(kInteger, &content, what);
    if (!why.empty()) return why;
    std::int64_t wide = 0;
    why = readInteger(content, &wide, what);
    if (!why.empty()) return why;
    // The 64-bit reading is narrowed to int only after this check, so a version, request id or
    // error field outside 32 bits is refused, not wrapped.
    if (wide < -2147483647 - 1 || wide > 2147483647) return std::string(what) + " is out of range";
    *value = static_cast<int>(wide);
    return {};
}

std::string readOid(Reader content, Oid* oid) {
    oid->clear();
    if (content.empty()) return "an empty object identifier";
    bool first = true;
    while (!content.empty()) {
        std::uint64_t value = 0;
        for (;;) {
            if (content.empty()) return "an object identifier is cut short";
            const unsigned char byte = *content.at++;
            value = (value << 7) | (byte & 0x7F);
            // Checked after each group, so a part over 32 bits is refused before the next shift
            // can overflow the 64-bit value.
            if (value > 0xFFFFFFFFu) return "an object identifier's part is too large";
            if (!(byte & 0x80)) break;
        }
        if (first) {
            // Undoes the first-part fold. Values below 80 split by 40, so 43 gives 1.3; anything
            // larger has top part 2, so 180 gives 2.100.
            const std::uint32_t top = value < 80 ? static_cast<std::uint32_t>(value / 40) : 2;
            oid->push_back(top);
            oid->push_back(static_cast<std::uint32_t>(value - top * 40));
            first = false;
        } else {
            oid->push_back(static_cast<std::uint32_t>(value));
        }
        // The first value adds two parts at once, so the limit is checked after each push; a name
        // keeps at most 128 parts.
        if (oid->size() > 128) return "an object identifier of more than 128 parts";
    }
    return {};
}

std::string readValue(Reader& in, Value* value) {
    Reader content{};
    unsigned char tag = 0;
    std::string why = in.element(&tag, &content);
    if (!why.empty()) return why;
    value->tag = tag;
    // tag keeps the raw tag for every kind. INTEGER and OBJECT IDENTIFIER are decoded into number
    // and name and return early, so their bytes stay empty; every other kind keeps its content
    // bytes as they came.
    switch (tag) {
        case kInteger:
            value->kind = Value::Kind::integer;
            return readInteger(content, &value->number, "an INTEGER value");
        case kOctets: value->kind = Value::Kind::octets; break;
        case kNull: value->kind = Value::Kind::null; break;
        case kOidTag: value->kind = Value::Kind::oid; return readOid(content, &value->name);
        case kNoSuchObject: value->kind = Value::Kind::noSuchObject; break;
        case kNoSuchInstance: value->kind = Value::Kind::noSuchInstance; break;
        case kEndOfMibView: value->kind = Value::Kind::endOfMibView; break;
        default: value->kind = Value::Kind::other; break;
    }
    value->bytes.assign(content.at, content.end);
    return {};
}

}  // namespace

// Builds from the inside out. Each name becomes a SEQUENCE of the name and NULL. The PDU holds the
// request id, two zero INTEGERs in the error status and error index places, and the bindings. The
// message wraps version, community and the PDU under request.pdu's tag.
std::vector<unsigned char> encode(const Request& request) {
    std::vector<unsigned char> bindings;
    for (const Oid& name : request.names) {
        std::vector<unsigned char> binding;
        putTlv(binding, kOidTag, oidContent(name));
        putTlv(binding, kNull, {});
        putTlv(bindings, kSequence, binding);
    }
    std::vector<unsigned char> pdu;
    putTlv(pdu, kInteger, integerContent(request.id));
    putTlv(pdu, kInteger, integerContent(0));
    putTlv(pdu, kInteger, integerContent(0));
    putTlv(pdu, kSequence, bindings);
    std::vector<unsigned char> message;
    putTlv(message, kInteger, integerContent(static_cast<int>(request.version)));
    putTlv(message, kOctets, std::vector<unsigned char>(request.community.begin(), request.community.end()));
    putTlv(message, request.pdu, pdu);
    std::vector<unsigned char> out;
    putTlv(out, kSequence, message);
    return out;
}

// The response is reset first, so on a failure it holds only the fields read before the refusal.
// Each level refuses bytes after its last expected element, so only a datagram that is exactly one
// message decodes.
std::string decode(const unsigned char* bytes, std::size_t length, Response* response) {
    *response = Response{};
    Reader whole{bytes, bytes + length};
    Reader message{};
    std::string why = whole.expect(kSequence, &message, "the message");
    if (!why.empty()) return why;
    if (!whole.empty()) return "bytes follow the message";
    int version = 0;
    why = readSmallInteger(message, &version, "the version");
    if (!why.empty()) return why;
    if (version != 0 && version != 1) return "version " + std::to_string(version) + " is not 1 or 2c";
    response->version = static_cast<Version>(version);
    Reader community{};
    why = message.expect(kOctets, &community, "the community");
    if (!why.empty()) return why;
    response->community.assign(community.at, community.end);
    Reader pdu{};
    why = message.element(&response->pdu, &pdu);
    if (!why.empty()) return why;
    if (!message.empty()) return "bytes follow the PDU";
    // Accepts any constructed context tag from 0xA0 to 0xBF, so GET, GETNEXT and response PDUs all
    // decode; the caller decides which one it wants.
    if ((response->pdu & 0xE0) != 0xA0) return "the PDU's tag is not a PDU's";
    int id = 0;
    why = readSmallInteger(pdu, &id, "the request id");
    if (!why.empty()) return why;
    response->id = id;
    why = readSmallInteger(pdu, &response->errorStatus, "the error status");
    if (!why.empty()) return why;
    why = readSmallInteger(pdu, &response->errorIndex, "the error index");
    if (!why.empty()) return why;
    Reader list{};
    why = pdu.expect(kSequence, &list, "the bindings");
    if (!why.empty()) return why;
    if (!pdu.empty()) return "bytes follow the bindings";
    while (!list.empty()) {
        Reader item{};
        why = list.expect(kSequence, &item, "a binding");
        if (!why.empty()) return why;
        Binding binding;
        Reader name{};
        why = item.expect(kOidTag, &name, "a binding's name");
        if (!why.empty()) return why;
        why = readOid(name, &binding.name);
        if (!why.empty()) return why;
        why = readValue(item, &binding.value);
        if (!why.empty()) return why;
        if (!item.empty()) return "bytes follow a binding's value";
        // Checked before the push, so up to 64 bindings are accepted and the 65th is refused.
        if (response->bindings.size() == 64) return "more than 64 bindings";
        response->bindings.push_back(std::move(binding));
    }
    return {};
}

// Joins the parts with dots; an empty name gives an empty string.
std::string text(const Oid& oid) {
    std::string out;
    for (std::uint32_t part : oid) {
        if (!out.empty()) out += '.';
        out += std::to_string(part);
    }
    return out;
}

bool isBelow(const Oid& name, const Oid& prefix) {
    if (name.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (name[i] != prefix[i]) return false;
    }
    return true;
}

}  // namespace zt7310::line::snmp
