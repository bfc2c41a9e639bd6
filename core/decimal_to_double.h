#pragma once
// Correctly rounded conversion of a decimal significand and power of ten to
// the nearest double, for the common cases only: a normal, finite result
// from a significand below 2^64. Readers call it on the digits they have
// already scanned and fall back to std::from_chars when it declines, so that
// number reading needs one pass in almost every case. It is inline: a reader
// calls it once per number, often with a power of ten known at the call.

#include <bit>
#include <cstdint>

// The 128-bit powers of five for the decimal exponents from
// powers_of_five_first_exponent to powers_of_five_last_exponent, made by
// scripts/generate-powers-of-five.
struct power_of_five_128 {
    uint64_t high;
    uint64_t low;
};
inline constexpr int powers_of_five_first_exponent = -342;
inline constexpr int powers_of_five_last_exponent = 308;
extern power_of_five_128 const powers_of_five[];

// significand * 10^exponent10, negated when `negative`, rounded to nearest
// even, into *out; false, leaving *out alone, when the result would be
// zero, subnormal or infinite, or when the 128-bit approximation cannot
// decide the rounding.
[[gnu::always_inline]] inline bool decimal_to_double(uint64_t significand, int64_t exponent10, bool negative,
                                                double* out) {
    if (significand == 0 || exponent10 < powers_of_five_first_exponent ||
        exponent10 > powers_of_five_last_exponent) return false;
    int const q = static_cast<int>(exponent10);
    // Small significands and powers are exact doubles, so one rounding
    // operation gives the correctly rounded result.
    static constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significand <= uint64_t{1} << 53 && q >= -22 && q <= 22) {
        double const d = static_cast<double>(significand);
        double const magnitude = q < 0 ? d / exact_powers_of_ten[-q] : d * exact_powers_of_ten[q];
        *out = negative ? -magnitude : magnitude;
        return true;
    }

    // The significand normalised to 64 bits times the 128-bit power of five:
    // the top 55 bits of the product, plus the low word to see whether the
    // truncated part could change the rounding.
    constexpr int mantissa_bits = 52;
    constexpr int exponent_bias = 1023;
    int const leading_zeros = std::countl_zero(significand);
    uint64_t const w = significand << leading_zeros;
    power_of_five_128 const& power = powers_of_five[q - powers_of_five_first_exponent];
    unsigned __int128 const first = static_cast<unsigned __int128>(w) * power.high;
    uint64_t high = static_cast<uint64_t>(first >> 64);
    uint64_t low = static_cast<uint64_t>(first);
    constexpr uint64_t precision_mask = ~uint64_t{0} >> (mantissa_bits + 3);
    if ((high & precision_mask) == precision_mask) {
        uint64_t const second_high =
            static_cast<uint64_t>((static_cast<unsigned __int128>(w) * power.low) >> 64);
        low += second_high;
        if (second_high > low) ++high;
        // Still all ones below the kept bits: the approximation's error could
        // carry into them.
        if (low == ~uint64_t{0} && (q < -27 || q > 55)) return false;
    }

    int const upper_bit = static_cast<int>(high >> 63);
    int const shift = upper_bit + 64 - mantissa_bits - 3;
    uint64_t mantissa = high >> shift;
    // floor(log2(10^q)) + 63, exact over the table's range.
    int const binary_exponent = (((152170 + 65536) * q) >> 16) + 63;
    int biased_exponent = binary_exponent + upper_bit - leading_zeros + exponent_bias;
    if (biased_exponent <= 0) return false;  // subnormal or zero

    // An exact tie between two doubles (possible only for these powers)
    // rounds to even; otherwise the extra bit rounds up.
    if (low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == high)
        mantissa &= ~uint64_t{1};
    mantissa += mantissa & 1;
    mantissa >>= 1;
    if (mantissa >= uint64_t{2} << mantissa_bits) {
        mantissa = uint64_t{1} << mantissa_bits;
        ++biased_exponent;
    }
    if (biased_exponent >= 0x7ff) return false;  // infinite
    mantissa &= ~(uint64_t{1} << mantissa_bits);
    uint64_t const bits = mantissa | static_cast<uint64_t>(biased_exponent) << mantissa_bits |
                          static_cast<uint64_t>(negative) << 63;
    *out = std::bit_cast<double>(bits);
    return true;
}
