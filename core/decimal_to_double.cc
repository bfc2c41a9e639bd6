#include "core/decimal_to_double.h"

#include <bit>
#include <iterator>

namespace {

struct uint128_parts {
    uint64_t high;
    uint64_t low;
};

constexpr int smallest_power_of_ten = -342;
constexpr int largest_power_of_ten = 308;

constexpr uint128_parts powers_of_five[] = {
#include "core/powers_of_five.inc"
};
static_assert(std::size(powers_of_five) == largest_power_of_ten - smallest_power_of_ten + 1);

constexpr int mantissa_bits = 52;
constexpr int exponent_bias = 1023;

uint128_parts multiply(uint64_t a, uint64_t b) {
    unsigned __int128 const product = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
}

// floor(log2(10^q)) + 63, exact over the table's range.
int binary_exponent_of_power_of_ten(int q) { return (((152170 + 65536) * q) >> 16) + 63; }

double with_sign(double d, bool negative) { return negative ? -d : d; }

}  // namespace

bool decimal_to_double(uint64_t significand, int64_t exponent10, bool negative, double* out) {
    if (significand == 0 || exponent10 < smallest_power_of_ten || exponent10 > largest_power_of_ten) return false;
    int const q = static_cast<int>(exponent10);
    // Small significands and powers are exact doubles, so one rounding
    // operation gives the correctly rounded result.
    static constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significand <= uint64_t{1} << 53 && q >= -22 && q <= 22) {
        double const d = static_cast<double>(significand);
        *out = with_sign(q < 0 ? d / exact_powers_of_ten[-q] : d * exact_powers_of_ten[q], negative);
        return true;
    }

    // The significand normalised to 64 bits times the 128-bit power of five:
    // the top 55 bits of the product, plus the low word to see whether the
    // truncated part could change the rounding.
    int const leading_zeros = std::countl_zero(significand);
    uint64_t const w = significand << leading_zeros;
    uint128_parts const& power = powers_of_five[q - smallest_power_of_ten];
    uint128_parts product = multiply(w, power.high);
    constexpr uint64_t precision_mask = ~uint64_t{0} >> (mantissa_bits + 3);
    if ((product.high & precision_mask) == precision_mask) {
        uint128_parts const second = multiply(w, power.low);
        product.low += second.high;
        if (second.high > product.low) ++product.high;
        // Still all ones below the kept bits: the approximation's error could
        // carry into them.
        if (product.low == ~uint64_t{0} && (q < -27 || q > 55)) return false;
    }

    int const upper_bit = static_cast<int>(product.high >> 63);
    int const shift = upper_bit + 64 - mantissa_bits - 3;
    uint64_t mantissa = product.high >> shift;
    int biased_exponent = binary_exponent_of_power_of_ten(q) + upper_bit - leading_zeros + exponent_bias;
    if (biased_exponent <= 0) return false;  // subnormal or zero

    // An exact tie between two doubles (possible only for these powers)
    // rounds to even; otherwise the extra bit rounds up.
    if (product.low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == product.high)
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
