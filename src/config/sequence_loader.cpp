#include "sequence_loader.h"

#include <cstring>
#include <string>

#include "diagnostics.h"
#include "escapes.h"
#include "sequence_keys.h"
#include "config.h"
#include "result.h"

namespace zt7310 {

void lookupKey(const EntryTable& table, const char* key, unsigned char (&destination)[kSequenceSize]) {
    std::memset(destination, 0, sizeof destination);
    const std::size_t keyLength = std::strlen(key);
    for (const Entry& entry : table) {
        if (entry.key.size() == keyLength && std::memcmp(entry.key.data(), key, keyLength) == 0) {
            decodeEscapes(reinterpret_cast<const unsigned char*>(entry.value.c_str()), destination);
        }
    }
}

namespace {

bool isKnownKey(const std::string& key) {
    for (const char* known : kSequenceKeys) {
        if (key == known) return true;
    }
    return key == kCurrencyKey;
}

// True when every byte above 7F belongs to a well-formed UTF-8 sequence, and there is
// at least one: GBK keys almost never read so.
bool looksLikeUtf8(const std::string& bytes) {
    bool multibyte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(follow) >= bytes.size()) return false;
        for (std::size_t k = 1; k <= static_cast<std::size_t>(follow); ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        multibyte = true;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return multibyte;
}

// A section with entries of which none is a key of ours was most likely saved in another
// encoding, or belongs to another program: loading it would empty every slot and print
// without any control sequence, so it is refused with the likely cause.
bool refuseUnknownSection(const EntryTable& table, const unsigned char* section) {
    if (table.empty()) return false;
    std::string keys;
    for (const Entry& entry : table) {
        if (isKnownKey(entry.key)) return false;
        keys += entry.key;
        keys += '\n';
    }
    reportNoKnownKeys(kConfigFileName, reinterpret_cast<const char*>(section), looksLikeUtf8(keys));
    return true;
}

}  // namespace

// Either every slot and the currency code are replaced, or, when the section cannot
// be read, none is.
int loadSequences(const unsigned char* section) {
    EntryTable table;
    SectionMiss miss = SectionMiss::kNone;
    if (!readSection(kConfigFileName, section, table, &miss)) {
        reportLoadError(kConfigFileName);
        return miss == SectionMiss::kFileNotOpened ? kConfigFileUnreadable : kSectionNotFound;
    }
    if (refuseUnknownSection(table, section)) return kNoKnownKeys;
    for (int slot = 0; slot < kLoadedSlots; ++slot) {
        lookupKey(table, kSequenceKeys[slot], g_driver.sequences[slot]);
    }
    lookupKey(table, kCurrencyKey, g_driver.currency);
    return kOk;
}

}  // namespace zt7310
