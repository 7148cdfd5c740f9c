// Loading the printer sequences from a section of the configuration file.
#pragma once

namespace zt7310 {

// The configuration file, below the directory etc of the current directory.
constexpr const char kConfigFileName[] = "Zt7310Driver.ini";

// Reads the named section (a 00-terminated byte string) and fills slots 0..34 and the
// currency code from it. Returns kOk, or kConfigFileUnreadable or kSectionNotFound
// (result.h); then a line goes to standard output and the sequences loaded before stay
// in force.
int loadSequences(const unsigned char* section);

}  // namespace zt7310
