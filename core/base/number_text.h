// Numbers as text and rounded numbers, in one form no process locale can change.
#pragma once

#include <string>

namespace pelora {

// The shortest digits that read back as the same value, as a plain decimal without an
// exponent; a whole value has no decimal point (91.0 → "91", 1e-7 → "0.0000001").
// Not finite: "NaN", "inf" or "-inf".
std::string shortest_decimal(double value);

// Exactly `places` decimals of the exact binary value, ties to even (0.125 → "0.12"),
// as query values are written. Not finite: "NaN", "inf" or "-inf".
std::string fixed_decimal(double value, int places);

// `value` rounded to `places` decimals, halves away from zero (2.5 → 3, -0.125 → -0.13
// at 2 places when the binary value is a tie), as the assistant's tool outputs hold
// numbers. Not finite: unchanged.
double round_half_away(double value, int places);

}  // namespace pelora
