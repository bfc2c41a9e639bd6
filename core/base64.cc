/*
 * Converts between bytes and text by packing three bytes or four characters into a 24-bit group
 * and splitting it the other way. Both directions loop over whole groups and then treat a shorter
 * last one, whose length alone tells how many bytes it holds. The caller provides the output
 * buffer, sized by the two size functions, plus one byte for the encoder's NUL.
 */
#include "core/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char standard_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char url_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Real values end at 63, so the top two bits tell this marker apart even after several values are
// ORed together.
constexpr uint8_t not_in_alphabet = 0xFF;

using decode_table = std::array<uint8_t, 256>;

constexpr decode_table make_decode_table(char const* alphabet) {
    decode_table table{};
    for (auto& entry : table) entry = not_in_alphabet;
    // Stops at 64, before the literal's own NUL, so a NUL in the input is rejected.
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

constexpr decode_table standard_values = make_decode_table(standard_alphabet);
constexpr decode_table url_values = make_decode_table(url_alphabet);

// Looks up four characters into one 24-bit group, most significant first;
// false when one is outside the alphabet.
inline bool gather(decode_table const& values, unsigned char const* text, uint32_t* group) {
    // "TWFu" looks up 19, 22, 5 and 46, which pack to 0x4D616E, the bytes of "Man".
    uint8_t a = values[text[0]], b = values[text[1]], c = values[text[2]], d = values[text[3]];
    *group = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
    return ((a | b | c | d) & 0xC0) == 0;  // only the marker has the top bits set
}

}  // namespace

size_t base64_encoded_size(size_t n) {
    size_t rest = n % 3;
    // One left-over byte needs two characters and two need three: 5 bytes give 4 + 3 = 7.
    return 4 * (n / 3) + (rest == 1 ? 2 : rest == 2 ? 3 : 0);
}

size_t base64_decoded_size(size_t n) {
    size_t rest = n % 4;
    // The reverse: 7 characters give 3 + 2 = 5 bytes.
    return 3 * (n / 4) + (rest == 2 ? 1 : rest == 3 ? 2 : 0);
}

void base64_encode(void const* data, size_t n, char* out, bool standard) {
    char const* alphabet = standard ? standard_alphabet : url_alphabet;
    auto const* in = static_cast<unsigned char const*>(data);
    size_t whole = n - n % 3;
    for (size_t i = 0; i < whole; i += 3) {
        // The group stays below 2^24, so its top six bits need no mask.
        uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 63];
        *out++ = alphabet[(group >> 6) & 63];
        *out++ = alphabet[group & 63];
    }
    if (n - whole == 1) {
        // The missing bytes count as zero: "M" becomes 0x4D0000 and is written as "TQ".
        uint32_t group = uint32_t(in[whole]) << 16;
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 63];
    } else if (n - whole == 2) {
        uint32_t group = uint32_t(in[whole]) << 16 | uint32_t(in[whole + 1]) << 8;
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 63];
        *out++ = alphabet[(group >> 6) & 63];
    }
    *out = '\0';
}

bool base64_decode(char const* text, size_t n, void* out, bool standard) {
    decode_table const& values = standard ? standard_values : url_values;
    auto const* in = reinterpret_cast<unsigned char const*>(text);
    auto* bytes = static_cast<unsigned char*>(out);
    size_t whole = n - n % 4;
    uint32_t group;
    for (size_t i = 0; i < whole; i += 4, bytes += 3) {
        if (!gather(values, in + i, &group)) return false;
        bytes[0] = static_cast<unsigned char>(group >> 16);
        bytes[1] = static_cast<unsigned char>(group >> 8);
        bytes[2] = static_cast<unsigned char>(group);
    }
    size_t rest = n - whole;
    // That character is not even checked against the alphabet.
    if (rest < 2) return true;  // a lone final character carries no whole byte
    // Complete the final group with the character of value zero.
    unsigned char last[4] = {'A', 'A', 'A', 'A'};
    // Copies only what is left, so nothing past n is read. 'A' is in both alphabets, so a failed
    // lookup can only come from the input. Surplus low bits are dropped: "TQ" and "TR" both decode
    // to "M".
    std::memcpy(last, in + whole, rest);
    if (!gather(values, last, &group)) return false;
    bytes[0] = static_cast<unsigned char>(group >> 16);
    if (rest == 3) bytes[1] = static_cast<unsigned char>(group >> 8);
    return true;
}
