// Bytes the interpreter sends of its own, whatever the configuration says, and the fixed
// lengths it takes of some slots. The tool's preview reads printer bytes by them too.
#pragma once

namespace zt7310 {

// Feeds of ABSROW and RLTROW: one line forward; a run of reverse lines between the two
// switches.
constexpr unsigned char kForwardLine[] = {0x0A};
constexpr unsigned char kReverseFeedOn[] = {0x1B, 0x76};
constexpr unsigned char kReverseLine[] = {0x8A, 0x00};
constexpr unsigned char kReverseFeedOff[] = {0x1B, 0x66};

// A currency code of "$" sends the dollar sign wrapped so that the printer leaves its
// Chinese character mode for it (1C 2E ... 1C 26). Any other code, "￥" (A3 A4) among
// them, is sent as it stands.
constexpr unsigned char kDollarGlyph[] = {0x1C, 0x2E, 0x1B, 0x5B, 0x24, 0x1C, 0x26};

// COMPRESS always sends this many bytes of its slot, 00 bytes included; CPI sends this
// many bytes of its slot before its digits.
constexpr int kCompressLength = 4;
constexpr int kColumnSpacingPrefix = 3;

}  // namespace zt7310
