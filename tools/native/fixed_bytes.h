// Bytes the interpreter sends of its own, not from the configuration: the feeds of the
// absolute row positioning and the '$' of a currency code "$". The interpreter keeps them
// to itself, so they are restated here, the one place the tool takes them from; the
// tool's tests print through the real library and check that the preview reads them.
#pragma once

namespace zt7310::tool {

constexpr unsigned char kForwardLine[] = {0x0A};
constexpr unsigned char kReverseFeedOn[] = {0x1B, 0x76};
constexpr unsigned char kReverseLine[] = {0x8A, 0x00};
constexpr unsigned char kReverseFeedOff[] = {0x1B, 0x66};
constexpr unsigned char kDollarGlyph[] = {0x1C, 0x2E, 0x1B, 0x5B, 0x24, 0x1C, 0x26};

// COMPRESS sends exactly this many bytes of its slot; CPI this many before its digits.
constexpr int kCompressLength = 4;
constexpr int kColumnSpacingPrefix = 3;

}  // namespace zt7310::tool
