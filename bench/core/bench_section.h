// The sequences of the measurements' section, put straight into the sequence table (the
// same bytes as the section the JVM measurements load from their configuration file).
#pragma once

namespace zt7310::bench {

void loadBenchSection();

// The currency code that replaces '$': the yuan sign A3 A4 as configured, or "$", which
// makes the driver send a seven-byte glyph sequence.
void useYuanCurrency();
void useDollarCurrency();

}  // namespace zt7310::bench
