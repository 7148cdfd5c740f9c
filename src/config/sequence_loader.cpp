#include "sequence_loader.h"

#include <cstring>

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

// Either every slot and the currency code are replaced, or, when the section cannot
// be read, none is.
int loadSequences(const unsigned char* section) {
    EntryTable table;
    SectionMiss miss = SectionMiss::kNone;
    if (!readSection(kConfigFileName, section, table, &miss)) {
        reportLoadError(kConfigFileName);
        return miss == SectionMiss::kFileNotOpened ? kConfigFileUnreadable : kSectionNotFound;
    }
    for (int slot = 0; slot < kLoadedSlots; ++slot) {
        lookupKey(table, kSequenceKeys[slot], g_driver.sequences[slot]);
    }
    lookupKey(table, kCurrencyKey, g_driver.currency);
    return kOk;
}

}  // namespace zt7310
