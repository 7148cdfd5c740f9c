// The fuzz targets that load a configuration run in a temporary working directory of
// their own and write the fuzzed bytes to etc/Zt7310Driver.ini there, so the reader
// takes the same path through the file system as in the application.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zt7310::fuzz {

// Creates the directory with etc/ in it, moves there, and sends standard output (where
// failed loads and paused texts go) to /dev/null. The directory goes when the process exits.
void enterScratchDirectory();

// Replaces etc/Zt7310Driver.ini with exactly these bytes.
void writeConfigFile(const std::uint8_t* bytes, std::size_t size);

}  // namespace zt7310::fuzz
