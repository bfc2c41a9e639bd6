/*
 * Converts between GB18030 bytes and code points through one linear index that numbers the
 * two-byte codes first and the four-byte codes after them. The decoder builds the index byte by
 * byte, with its state and partial value held by the caller, and then maps it to a code point by
 * table or, above U+FFFF, by a fixed offset. The encoder maps a code point to its index and splits
 * that back into bytes by division, so both directions must agree on the bases and multipliers.
 * The buffer loops stop at whole sequences, so a caller can resume from the pointers they leave.
 */
#include "tandril/text/token/encoding/gb18030.h"

#include <algorithm>

#include "tandril/text/token/encoding/gb18030_tables.h"

namespace {

// Four-byte codes from this index map linearly to U+10000 to U+10FFFF.
constexpr int32_t supplementary_first_index = 212940;
constexpr int32_t supplementary_last_index = 1261515;
// 212940 - 65536 = 147404, subtracted when decoding and added when encoding.
constexpr int32_t supplementary_offset = supplementary_first_index - 0x10000;

constexpr int32_t high_trail_base = 7938;  // first index of the codes with a trail from 0x80

bool is_digit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The code point of a table lookup; a missing entry or U+0000 is invalid.
int code_point_state(int32_t cp, uint32_t* value) {
    if (cp <= 0) return gb18030_invalid;
    *value = static_cast<uint32_t>(cp);
    return gb18030_start;
}

}  // namespace

int32_t gb18030_lookup(gb18030_table const& table, uint16_t key) {
    // Single pairs are tried before ranges, so a pair wins where both cover a key. Both lists must
    // be sorted by key for the binary searches.
    auto pair = std::lower_bound(table.pairs.begin(), table.pairs.end(), key,
                                 [](gb18030_pair const& p, uint16_t k) { return p.key < k; });
    if (pair != table.pairs.end() && pair->key == key) return pair->value;
    auto range = std::upper_bound(table.ranges.begin(), table.ranges.end(), key,
                                  [](uint16_t k, gb18030_range const& r) { return k < r.first_key; });
    if (range == table.ranges.begin()) return -1;
    // upper_bound found the first range that starts after the key, so the one before it is the
    // sole candidate; the count check then rejects a key in the gap behind it.
    --range;
    if (key - range->first_key >= range->count) return -1;
    return range->first_value + (key - range->first_key);
}

int gb18030_decode_byte(int state, uint32_t* value, uint8_t byte) {
    switch (state) {
    case 0:
        if (byte < 0x80) {
            *value = byte;
            return gb18030_start;
        }
        if (byte == 0x80) {
            *value = 0x20A0;
            return gb18030_start;
        }
        if (byte == 0xFF) return gb18030_invalid;
        *value = byte - 0x81u;
        return 1;
    case 1: {
        uint32_t const lead = *value;
        // Digits lie below 0x40, where two-byte trails begin, so the second byte alone tells a
        // four-byte code from a two-byte one.
        if (is_digit(byte)) {
            *value = lead * 12600 + (byte - 0x30u) * 1260 + gb18030_four_byte_base;
            return 2;
        }
        // 0x40 to 0x7E gives 63 trails per lead and 0x80 to 0xFE gives 127, hence the multipliers.
        // With 126 leads the low trails fill indexes 0 to 7937 and the high ones 7938 to 23939, so
        // the 16-bit keys cannot overflow.
        if (byte >= 0x40 && byte <= 0x7E)
            return code_point_state(
                gb18030_lookup(gb18030_low_trail_table, static_cast<uint16_t>(lead * 63 + (byte - 0x40u))), value);
        if (byte >= 0x80 && byte <= 0xFE)
            return code_point_state(
                gb18030_lookup(gb18030_high_trail_table,
                               static_cast<uint16_t>(high_trail_base + lead * 127 + (byte - 0x80u))),
                value);
        return gb18030_invalid;
    }
    case 2:
        if (byte < 0x81 || byte == 0xFF) return gb18030_invalid;
        *value += (byte - 0x81u) * 10;
        return 3;
    case 3: {
        if (!is_digit(byte)) return gb18030_invalid;
        // 90 30 81 30 gives 15 * 12600 + 23940 = 212940, which less 147404 is U+10000. Indexes
        // from 0x10000 up to 212939 match neither branch below and are invalid.
        int32_t const index = static_cast<int32_t>(*value + (byte - 0x30u));
        if (index < 0x10000)
            return code_point_state(gb18030_lookup(gb18030_four_byte_table, static_cast<uint16_t>(index)), value);
        if (index >= supplementary_first_index && index <= supplementary_last_index)
            return code_point_state(index - supplementary_offset, value);
        return gb18030_invalid;
    }
    // The invalid state is sticky: a caller that wants to go on must pass gb18030_start again.
    default:
        return gb18030_invalid;
    }
}

ConversionResult decode_gb18030(char const** in, char const* in_end, char32_t** out, char32_t* out_end) {
    char const* p = *in;
    char32_t* o = *out;
    char const* sequence = p;
    int state = gb18030_start;
    uint32_t value = 0;
    ConversionResult result = conversionOK;
    for (; p != in_end; ++p) {
        state = gb18030_decode_byte(state, &value, static_cast<uint8_t>(*p));
        if (state == gb18030_invalid) {
            result = sourceIllegal;
            break;
        }
        if (state != gb18030_start) continue;
        // Room is checked once a code point is complete, so input that ends just as the output
        // fills up is still conversionOK. Otherwise the finished sequence is dropped and decoded
        // again on the next call.
        if (o == out_end) {
            result = targetExhausted;
            break;
        }
        *o++ = value;
        sequence = p + 1;
    }
    if (result == conversionOK && state != gb18030_start) result = sourceExhausted;
    *in = result == conversionOK ? p : sequence;
    *out = o;
    return result;
}

int32_t gb18030_code_point_to_index(char32_t cp) {
    // ASCII has no index, so -1 here does not mean unencodable; encode_gb18030_char handles these
    // characters before it asks.
    if (cp < 0x80) return -1;
    if (cp <= 0xFFFF) return gb18030_lookup(gb18030_reverse_table, static_cast<uint16_t>(cp));
    if (cp <= 0x10FFFF) return static_cast<int32_t>(cp) + supplementary_offset;
    return -1;
}

int encode_gb18030_char(char32_t cp, uint8_t out[4], bool* error) {
    if (cp < 0x80) {
        out[0] = static_cast<uint8_t>(cp);
        return 1;
    }
    int32_t const index = gb18030_code_point_to_index(cp);
    if (index < 0) {
        *error = true;
        return 0;
    }
    // Undoes the decoder's arithmetic: index 100 is 1 * 63 + 37, giving the bytes 82 65.
    if (index < high_trail_base) {
        out[0] = static_cast<uint8_t>(index / 63 + 0x81);
        out[1] = static_cast<uint8_t>(index % 63 + 0x40);
        return 2;
    }
    if (index < gb18030_four_byte_base) {
        int32_t const k = index - high_trail_base;
        out[0] = static_cast<uint8_t>(k / 127 + 0x81);
        out[1] = static_cast<uint8_t>(k % 127 + 0x80);
        return 2;
    }
    // For U+10FFFF the index is 1261515 and v is 1237575, which splits into 98, 2, 25 and 5,
    // giving E3 32 9A 35.
    int32_t const v = index - gb18030_four_byte_base;
    out[0] = static_cast<uint8_t>(v / 12600 + 0x81);
    out[1] = static_cast<uint8_t>(v % 12600 / 1260 + 0x30);
    out[2] = static_cast<uint8_t>(v % 1260 / 10 + 0x81);
    out[3] = static_cast<uint8_t>(v % 10 + 0x30);
    return 4;
}

ConversionResult encode_gb18030(char32_t const** in, char32_t const* in_end, uint8_t** out, uint8_t* out_end) {
    char32_t const* p = *in;
    uint8_t* o = *out;
    ConversionResult result = conversionOK;
    for (; p != in_end; ++p) {
        uint8_t bytes[4];
        bool error = false;
        int const n = encode_gb18030_char(*p, bytes, &error);
        if (error) {
            result = sourceIllegal;
            break;
        }
        // The bytes are built in a local array first, so a sequence that does not fit leaves no
        // partial output behind.
        if (out_end - o < n) {
            result = targetExhausted;
            break;
        }
        std::copy(bytes, bytes + n, o);
        o += n;
    }
    *in = p;
    *out = o;
    return result;
}
