#pragma once
// Correctly rounded conversion of a decimal significand and power of ten to
// the nearest double, for the common cases only: a normal, finite result
// from a significand of at most 19 digits. Readers call it on the digits
// they have already scanned and fall back to std::from_chars when it
// declines, so that number reading needs one pass in almost every case.

#include <cstdint>

// significand * 10^exponent10, negated when `negative`, rounded to nearest
// even, into *out; false, leaving *out alone, when the result would be
// zero, subnormal or infinite, or when the 128-bit approximation cannot
// decide the rounding.
bool decimal_to_double(uint64_t significand, int64_t exponent10, bool negative, double* out);
