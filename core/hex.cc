#include "core/hex.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char digits[] = "0123456789abcdef";
constexpr uint8_t not_a_digit = 0xFF;

// The two digits of every byte value, so encoding is one lookup per byte.
constexpr std::array<char, 512> make_pair_table() {
    std::array<char, 512> table{};
    for (int b = 0; b < 256; ++b) {
        table[2 * b] = digits[b >> 4];
        table[2 * b + 1] = digits[b & 0xF];
    }
    return table;
}

constexpr std::array<char, 512> digit_pairs = make_pair_table();

constexpr std::array<uint8_t, 256> make_nibble_table() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) entry = not_a_digit;
    for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<uint8_t>(c - 'A' + 10);
    return table;
}

constexpr std::array<uint8_t, 256> nibble_of = make_nibble_table();

inline uint8_t nibble(char c) { return nibble_of[static_cast<unsigned char>(c)]; }

#if defined(__SSE2__)

// Decodes 16 digits into 8 bytes held in the low halves of eight 16-bit lanes,
// and clears lanes of `valid` whose characters are not digits.
inline __m128i decode16(char const* text, __m128i* valid) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text));
    // Unsigned "x below k" is min(x, k - 1) == x.
    __m128i decimal = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    __m128i is_decimal = _mm_cmpeq_epi8(_mm_min_epu8(decimal, _mm_set1_epi8(9)), decimal);
    __m128i letter = _mm_sub_epi8(_mm_andnot_si128(_mm_set1_epi8(0x20), c), _mm_set1_epi8('A'));
    __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    *valid = _mm_and_si128(*valid, _mm_or_si128(is_decimal, is_letter));
    // For a letter, (c & ~0x20) - 'A' equals (c | 0x20) - 'a'.
    __m128i letter_value = _mm_add_epi8(letter, _mm_set1_epi8(10));
    __m128i value = _mm_or_si128(_mm_and_si128(is_decimal, decimal), _mm_andnot_si128(is_decimal, letter_value));
    // Even characters are high nibbles and sit in the low byte of each lane.
    __m128i high = _mm_and_si128(value, _mm_set1_epi16(0x00FF));
    __m128i low = _mm_srli_epi16(value, 8);
    return _mm_or_si128(_mm_slli_epi16(high, 4), low);
}

inline void store16(__m128i pairs_a, __m128i pairs_b, unsigned char* out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs_a, pairs_b));
}

inline bool all_set(__m128i valid) { return _mm_movemask_epi8(valid) == 0xFFFF; }

#endif

// Decodes the complete pairs of text[0, 2 * pairs); false at a block or
// pair holding a non-digit.
bool decode_pairs(char const* text, size_t pairs, unsigned char* out) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= pairs; i += 16) {
        __m128i valid = _mm_set1_epi8(-1);
        __m128i a = decode16(text + 2 * i, &valid);
        __m128i b = decode16(text + 2 * i + 16, &valid);
        if (!all_set(valid)) return false;
        store16(a, b, out + i);
    }
#endif
    for (; i < pairs; ++i) {
        uint8_t high = nibble(text[2 * i]);
        uint8_t low = nibble(text[2 * i + 1]);
        if ((high | low) > 0xF) return false;
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

}  // namespace

void hex_encode(void const* data, size_t n, char* out) {
    auto const* bytes = static_cast<unsigned char const*>(data);
    for (size_t i = 0; i < n; ++i) std::memcpy(out + 2 * i, &digit_pairs[2 * bytes[i]], 2);
    out[2 * n] = '\0';
}

bool is_hex(char const* first, char const* last) {
    for (; first != last; ++first) {
        if (nibble(*first) == not_a_digit) return false;
    }
    return true;
}

bool hex_decode(char const* text, size_t n, unsigned char* out) {
    if (n % 2) return false;
    return decode_pairs(text, n / 2, out);
}

bool hex_decode_lenient(char const* text, size_t n, unsigned char* out) {
    if (!decode_pairs(text, n / 2, out)) return false;
    if (n % 2 == 0) return true;
    uint8_t high = nibble(text[n - 1]);
    if (high == not_a_digit) return false;
    out[n / 2] = static_cast<unsigned char>(high << 4);
    return true;
}

#if defined(__SSE2__)

bool hex40_decode(char const* text, unsigned char out[20]) {
    __m128i valid = _mm_set1_epi8(-1);
    __m128i a = decode16(text, &valid);
    __m128i b = decode16(text + 16, &valid);
    // The last 8 digits: decode the final 16 and keep their second half, which
    // rewrites bytes 12 to 15 with the same values.
    __m128i c = decode16(text + 24, &valid);
    store16(a, b, out);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), _mm_packus_epi16(c, c));
    return all_set(valid);
}

bool hex64_decode(char const* text, unsigned char out[32]) {
    __m128i valid = _mm_set1_epi8(-1);
    __m128i a = decode16(text, &valid);
    __m128i b = decode16(text + 16, &valid);
    __m128i c = decode16(text + 32, &valid);
    __m128i d = decode16(text + 48, &valid);
    store16(a, b, out);
    store16(c, d, out + 16);
    return all_set(valid);
}

#else

bool hex40_decode(char const* text, unsigned char out[20]) { return decode_pairs(text, 20, out); }
bool hex64_decode(char const* text, unsigned char out[32]) { return decode_pairs(text, 32, out); }

#endif
