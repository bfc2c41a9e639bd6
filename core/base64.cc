#include "core/base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char standard_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char url_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr uint8_t not_in_alphabet = 0xFF;

using decode_table = std::array<uint8_t, 256>;

constexpr decode_table make_decode_table(char const* alphabet) {
    decode_table table{};
    for (auto& entry : table) entry = not_in_alphabet;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

constexpr decode_table standard_values = make_decode_table(standard_alphabet);
constexpr decode_table url_values = make_decode_table(url_alphabet);

// Looks up `count` characters into one 24-bit group, most significant first;
// false when one is outside the alphabet.
inline bool gather(decode_table const& values, unsigned char const* text, int count, uint32_t* group) {
    uint32_t bits = 0;
    uint8_t seen = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t v = values[text[i]];
        seen |= v;
        bits |= uint32_t(v) << (18 - 6 * i);
    }
    *group = bits;
    return (seen & 0xC0) == 0;  // only the marker has the top bits set
}

}  // namespace

size_t base64_encoded_size(size_t n) {
    size_t rest = n % 3;
    return 4 * (n / 3) + (rest == 1 ? 2 : rest == 2 ? 3 : 0);
}

size_t base64_decoded_size(size_t n) {
    size_t rest = n % 4;
    return 3 * (n / 4) + (rest == 2 ? 1 : rest == 3 ? 2 : 0);
}

void base64_encode(void const* data, size_t n, char* out, bool standard) {
    char const* alphabet = standard ? standard_alphabet : url_alphabet;
    auto const* in = static_cast<unsigned char const*>(data);
    size_t whole = n - n % 3;
    for (size_t i = 0; i < whole; i += 3) {
        uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        *out++ = alphabet[group >> 18];
        *out++ = alphabet[(group >> 12) & 63];
        *out++ = alphabet[(group >> 6) & 63];
        *out++ = alphabet[group & 63];
    }
    if (n - whole == 1) {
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
    for (size_t i = 0; i < whole; i += 4) {
        if (!gather(values, in + i, 4, &group)) return false;
        *bytes++ = static_cast<unsigned char>(group >> 16);
        *bytes++ = static_cast<unsigned char>(group >> 8);
        *bytes++ = static_cast<unsigned char>(group);
    }
    size_t rest = n - whole;
    if (rest < 2) return true;  // a lone final character carries no whole byte
    if (!gather(values, in + whole, static_cast<int>(rest), &group)) return false;
    *bytes++ = static_cast<unsigned char>(group >> 16);
    if (rest == 3) *bytes = static_cast<unsigned char>(group >> 8);
    return true;
}
