// decimal_to_double against libstdc++'s std::from_chars, a correctly rounded
// reader of its own, on random and tie-breaking inputs.

#include "core/decimal_to_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

// The oracle's double of "significand e exponent10", and whether from_chars
// found it in range.
struct oracle_result {
    double value = 0;
    bool in_range = false;
};

oracle_result read_with_from_chars(uint64_t significand, int64_t exponent10, bool negative) {
    std::string const text = (negative ? "-" : "") + std::to_string(significand) + "e" + std::to_string(exponent10);
    oracle_result result;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), result.value);
    result.in_range = ec == std::errc();
    return result;
}

// Ours must equal the oracle bit for bit, and may decline only results that
// are zero, subnormal or infinite.
void expect_agrees(uint64_t significand, int64_t exponent10, bool negative) {
    oracle_result const expected = read_with_from_chars(significand, exponent10, negative);
    double ours = 0;
    bool const converted = decimal_to_double(significand, exponent10, negative, &ours);
    SCOPED_TRACE(std::to_string(significand) + "e" + std::to_string(exponent10));
    if (!converted) {
        EXPECT_TRUE(!expected.in_range || !std::isnormal(expected.value)) << "declined " << expected.value;
        return;
    }
    ASSERT_TRUE(expected.in_range);
    EXPECT_EQ(std::bit_cast<uint64_t>(ours), std::bit_cast<uint64_t>(expected.value));
}

TEST(decimal_to_double, random_significands_and_exponents_round_as_from_chars) {
    std::mt19937_64 rng(44);
    for (int i = 0; i < 300000; ++i) {
        int const digits = 1 + static_cast<int>(rng() % 19);
        uint64_t significand = rng() % 9 + 1;
        for (int d = 1; d < digits; ++d) significand = significand * 10 + rng() % 10;
        int64_t const exponent10 = static_cast<int64_t>(rng() % 680) - 360;
        expect_agrees(significand, exponent10, rng() & 1);
    }
}

TEST(decimal_to_double, printed_doubles_read_back_exactly) {
    // Shortest and 17-digit forms of random doubles, the numbers real files
    // hold (canada.json's coordinates are 17 digits).
    std::mt19937_64 rng(4);
    for (int i = 0; i < 100000; ++i) {
        double const d = std::bit_cast<double>(rng() & ~(uint64_t{1} << 63));
        if (!std::isnormal(d)) continue;
        for (int precision : {0, 17}) {
            char text[64];
            auto [end, ec] = precision == 0 ? std::to_chars(text, text + sizeof text, d, std::chars_format::scientific)
                                            : std::to_chars(text, text + sizeof text, d,
                                                            std::chars_format::scientific, precision - 1);
            ASSERT_EQ(ec, std::errc());
            std::string const printed(text, end);
            std::string const mantissa = printed.substr(0, printed.find('e'));
            std::string digits;
            for (char c : mantissa) {
                if (c != '.') digits += c;
            }
            int64_t const exponent10 =
                std::stoll(printed.substr(printed.find('e') + 1)) - static_cast<int64_t>(digits.size() - 1);
            uint64_t const significand = std::stoull(digits);
            double ours = 0;
            ASSERT_TRUE(decimal_to_double(significand, exponent10, false, &ours)) << printed;
            if (precision == 0) {
                EXPECT_EQ(ours, d) << printed;
            }
            expect_agrees(significand, exponent10, false);
        }
    }
}

TEST(decimal_to_double, exact_ties_round_to_even_and_neighbours_round_away) {
    // A tie is the midpoint (2m + 1) * 2^(k - 1) between two doubles m * 2^k
    // and (m + 1) * 2^k. Integer ties and ties with up to three decimals
    // fit 19 digits; each is tried with its neighbours one unit away.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        uint64_t const m = (uint64_t{1} << 52) | (rng() & ((uint64_t{1} << 52) - 1));
        int const shift = static_cast<int>(rng() % 14) - 3;  // tie = (2m + 1) * 2^shift
        unsigned __int128 numerator = 2 * static_cast<unsigned __int128>(m) + 1;
        int64_t exponent10 = 0;
        if (shift >= 0) {
            numerator <<= shift;
        } else {
            for (int s = 0; s < -shift; ++s) numerator *= 5;
            exponent10 = shift;
        }
        if (numerator >= static_cast<unsigned __int128>(10000000000000000000ull)) continue;
        uint64_t const tie = static_cast<uint64_t>(numerator);
        for (uint64_t significand : {tie - 1, tie, tie + 1}) expect_agrees(significand, exponent10, rng() & 1);
    }
}

TEST(decimal_to_double, decimals_next_to_halfway_points_round_as_from_chars) {
    // The midpoint between a double and the next one up, printed to 17, 18
    // and 19 significant digits and moved a unit in the last digit either
    // way: for those digit counts, the decimals nearest a rounding boundary,
    // where the product's low word decides. The midpoint is exact in a
    // significand of 64 bits.
    if (std::numeric_limits<long double>::digits < 54) GTEST_SKIP() << "long double cannot hold a midpoint";
    std::mt19937_64 rng(1744);
    for (int i = 0; i < 50000; ++i) {
        double const d = std::bit_cast<double>(rng() & ~(uint64_t{1} << 63));
        double const next = std::nextafter(d, std::numeric_limits<double>::infinity());
        if (!std::isnormal(d) || !std::isnormal(next)) continue;
        long double const midpoint = (static_cast<long double>(d) + static_cast<long double>(next)) / 2;
        for (int digits : {17, 18, 19}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*Le", digits - 1, midpoint);
            std::string const printed = text;
            std::string mantissa = printed.substr(0, printed.find('e'));
            mantissa.erase(1, 1);  // the point
            int64_t const exponent10 =
                std::stoll(printed.substr(printed.find('e') + 1)) - static_cast<int64_t>(digits - 1);
            uint64_t const nearest = std::stoull(mantissa);
            for (uint64_t significand : {nearest - 1, nearest, nearest + 1}) {
                bool const negative = rng() & 1;
                oracle_result const expected = read_with_from_chars(significand, exponent10, negative);
                ASSERT_TRUE(expected.in_range);
                // Declining is allowed here: the reader then asks from_chars.
                double ours = 0;
                if (decimal_to_double(significand, exponent10, negative, &ours)) {
                    EXPECT_EQ(std::bit_cast<uint64_t>(ours), std::bit_cast<uint64_t>(expected.value))
                        << significand << "e" << exponent10;
                }
            }
        }
    }
}

TEST(decimal_to_double, declines_what_it_cannot_give) {
    double out = 7;
    EXPECT_FALSE(decimal_to_double(0, 0, false, &out));
    EXPECT_FALSE(decimal_to_double(1, 309, false, &out));
    EXPECT_FALSE(decimal_to_double(1, -343, false, &out));
    EXPECT_FALSE(decimal_to_double(1, -320, false, &out));  // subnormal
    EXPECT_FALSE(decimal_to_double(18, 307, false, &out));  // beyond the largest double
    EXPECT_EQ(out, 7);
    ASSERT_TRUE(decimal_to_double(17976931348623157, 292, false, &out));
    EXPECT_EQ(out, 1.7976931348623157e308);
    ASSERT_TRUE(decimal_to_double(22250738585072014, -324, true, &out));
    EXPECT_EQ(out, -2.2250738585072014e-308);
}

}  // namespace
