/*
 * Converts text between UTF-8, UTF-16 and UTF-32. UTF-8 input runs byte by byte through step, a
 * state machine whose tables are built at compile time; UTF-8 output runs through
 * utf8_encode_codepoint. The writing loops do no bounds checks, so the room must be set
 * beforehand, from a worst case or a counting pass that agrees with the writer. A malformed byte
 * or an invalid code point discards a whole UTF-8 conversion, while a sequence cut off by the end
 * of the input is silently dropped.
 */
#include "core/utf_conversions.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// The decoder's tables: bytes 0 to 255 give each byte its class, then the
// transitions follow, indexed 256 + state + class. States are multiples of 12.
// Classes:  0 00..7F  1 80..8F  2 C2..DF  3 E1..EC, EE..EF  4 ED  5 F4
//           6 F1..F3  7 A0..BF  8 C0..C1, F5..FF  9 90..9F  10 E0  11 F0
// States:   0 accept  12 reject  24 one continuation byte left
//           36 two left  48 after E0 (needs A0..BF)  60 after ED (needs 80..9F)
//           72 after F0 (needs 90..BF)  84 after F1..F3  96 after F4 (needs 80..8F)
constexpr unsigned reject = utf8_reject;

// 108 is nine states times twelve classes. The largest state is 96 and the largest class 11, so
// the last index is 256 + 107.
struct utf8_tables {
    uint8_t entries[256 + 108];
};

// The tests run in ascending order, so a range needs only its upper bound. E0, ED, F0 and F4 get
// classes of their own because each narrows the range of the byte after it. The numbers are not
// arbitrary: step also uses them as shift counts.
constexpr uint8_t byte_class(int b) {
    if (b < 0x80) return 0;
    if (b < 0x90) return 1;
    if (b < 0xA0) return 9;
    if (b < 0xC0) return 7;
    if (b < 0xC2) return 8;
    if (b < 0xE0) return 2;
    if (b == 0xE0) return 10;
    if (b == 0xED) return 4;
    if (b < 0xF0) return 3;
    if (b == 0xF0) return 11;
    if (b < 0xF4) return 6;
    if (b == 0xF4) return 5;
    return 8;
}

constexpr utf8_tables make_utf8_tables() {
    utf8_tables t{};
    for (int b = 0; b < 256; ++b) t.entries[b] = byte_class(b);
    uint8_t* next = t.entries + 256;
    // Everything starts as a reject and only legal transitions are then opened. No call below
    // opens one from state 12, so a rejected decoder stays rejected.
    for (int i = 0; i < 108; ++i) next[i] = reject;
    auto on = [next](unsigned state, std::initializer_list<int> classes, unsigned to) {
        for (int c : classes) next[state + c] = static_cast<uint8_t>(to);
    };
    on(0, {0}, 0);
    on(0, {2}, 24);
    on(0, {3}, 36);
    on(0, {10}, 48);
    on(0, {4}, 60);
    on(0, {11}, 72);
    on(0, {6}, 84);
    on(0, {5}, 96);
    on(24, {1, 7, 9}, 0);
    on(36, {1, 7, 9}, 24);
    on(48, {7}, 24);
    on(60, {1, 9}, 24);
    on(72, {7, 9}, 36);
    on(84, {1, 7, 9}, 36);
    on(96, {1}, 36);
    return t;
}

constexpr utf8_tables utf8 = make_utf8_tables();

// On a first byte, shifting 0xFF by the class masks off the length marker; later bytes add six
// bits each, so *cp must survive between calls. For E2 82 AC: class 3 gives 0x1F & 0xE2 = 2 and
// state 36, then 0x82 and state 24, then 0x20AC and state 0.
inline unsigned step(unsigned state, char32_t* cp, unsigned char byte) {
    unsigned cls = utf8.entries[byte];
    *cp = state == utf8_accept ? (0xFFu >> cls) & byte : (*cp << 6) | (byte & 0x3Fu);
    return utf8.entries[256 + state + cls];
}

// Copies the run of ASCII bytes at *p, eight at a time while it lasts.
inline void copy_ascii(unsigned char const** p, unsigned char const* end, char32_t** out) {
    unsigned char const* in = *p;
    char32_t* to = *out;
    while (end - in >= 8) {
        // The mask tests the top bit of all eight bytes at once, whatever the byte order; memcpy
        // allows any alignment. A block with a non-ASCII byte is left to the loop below, which
        // copies up to that byte.
        uint64_t word;
        std::memcpy(&word, in, 8);
        if (word & 0x8080808080808080u) break;
        for (int i = 0; i < 8; ++i) to[i] = in[i];
        in += 8;
        to += 8;
    }
    while (in != end && *in < 0x80) *to++ = *in++;
    *p = in;
    *out = to;
}

// Decodes into `out`, dropping an incomplete sequence at the end. Returns the
// end of the output, or null at the first rejected byte.
char32_t* decode_into(substring text, char32_t* out) {
    // `out` needs room for one code point per input byte in the worst case, which is pure ASCII.
    // After a reject, the code points decoded earlier remain in it.
    auto const* p = reinterpret_cast<unsigned char const*>(text.begin);
    auto const* end = reinterpret_cast<unsigned char const*>(text.end);
    char32_t cp = 0;
    while (p != end) {
        if (*p < 0x80) {
            copy_ascii(&p, end, &out);
            if (p == end) break;
        }
        // The rest of a multi-byte sequence (states above reject are inside
        // one); a sequence cut off by the end is dropped.
        unsigned state = step(utf8_accept, &cp, *p++);
        while (state > reject) {
            if (p == end) return out;
            state = step(state, &cp, *p++);
        }
        if (state == reject) return nullptr;
        *out++ = cp;
    }
    return out;
}

// The UTF-16 units of one code point; `cp` is not checked.
inline char16_t* put_utf16(char32_t cp, char16_t* out) {
    // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same addition. U+1F600
    // gives 0x7D + 0xD7C0 = 0xD83D and 0x200 | 0xDC00 = 0xDE00.
    if (cp <= 0xFFFF) {
        *out++ = static_cast<char16_t>(cp);
    } else if (cp <= 0x10FFFF) {
        *out++ = static_cast<char16_t>((cp >> 10) + 0xD7C0);
        *out++ = static_cast<char16_t>((cp & 0x3FF) | 0xDC00);
    } else {
        *out++ = 0xFFFD;
    }
    return out;
}

}  // namespace

// Start with *state at utf8_accept. *cp is a whole code point only when the result is utf8_accept
// again; after utf8_reject the caller must reset the state to go on.
unsigned int decode_utf8(unsigned int* state, char32_t* cp, unsigned char byte) {
    return *state = step(*state, cp, byte);
}

unsigned long num_codepoints(substring text) {
    unsigned long count = 0;
    unsigned state = utf8_accept;
    char32_t cp = 0;
    for (char const* p = text.begin; p != text.end; ++p) {
        auto byte = static_cast<unsigned char>(*p);
        // The shortcut holds only between sequences: an ASCII byte inside one must reach step to
        // be rejected.
        if (byte < 0x80 && state == utf8_accept) {
            ++count;
            continue;
        }
        state = step(state, &cp, byte);
        if (state == utf8_accept) {
            ++count;
        } else if (state == reject) {
            return 0;
        }
    }
    return count;
}

u32substring convert_utf8_to_utf32(substring text, char32_t* out) {
    char32_t* end = decode_into(text, out);
    if (!end) return u32substring();
    return u32substring(out, end);
}

u32substring convert_utf8_to_utf32(substring text, string_buffer* out) {
    // Four bytes per input byte covers pure ASCII. The buffer is not trimmed afterwards, so only
    // the returned piece tells the decoded length: three input bytes holding two code points
    // reserve 12 bytes and fill 8.
    out->resize(4 * text.length());
    return convert_utf8_to_utf32(text, reinterpret_cast<char32_t*>(out->data));
}

std::u32string convert_utf8_to_utf32(substring text) {
    // The count fits exactly because num_codepoints and decode_into both leave out a cut-off tail.
    // Malformed text counts as 0 and so gives an empty string, as empty text does.
    std::u32string result(num_codepoints(text), U'\0');
    if (result.empty() || !decode_into(text, result.data())) return std::u32string();
    return result;
}

substring convert_utf8_to_utf16(substring text, string_buffer* out) {
    // One unit per input byte is enough: ASCII uses exactly that, and a four-byte sequence needs
    // just two units. The final resize trims the rest.
    out->resize(2 * text.length());
    auto* begin = reinterpret_cast<char16_t*>(out->data);
    char16_t* units = begin;
    auto const* p = reinterpret_cast<unsigned char const*>(text.begin);
    auto const* end = reinterpret_cast<unsigned char const*>(text.end);
    unsigned state = utf8_accept;
    char32_t cp = 0;
    for (; p != end; ++p) {
        if (*p < 0x80 && state == utf8_accept) {
            *units++ = *p;
            continue;
        }
        state = step(state, &cp, *p);
        if (state == utf8_accept) {
            units = put_utf16(cp, units);
        } else if (state == reject) {
            out->resize(0);
            return substring();
        }
    }
    out->resize(2 * static_cast<unsigned long>(units - begin));
    return substring(out->data, out->data + out->length);
}

substring convert_utf32_to_utf16(u32substring text, string_buffer* out) {
    unsigned long units = text.length();
    // Adds one unit for each code point that put_utf16 writes as a pair. Values above U+10FFFF are
    // not counted twice, since they become the single unit 0xFFFD.
    for (char32_t const* c = text.begin; c != text.end; ++c) units += *c > 0xFFFF && *c <= 0x10FFFF;
    out->resize(2 * units);
    auto* p = reinterpret_cast<char16_t*>(out->data);
    for (char32_t const* c = text.begin; c != text.end; ++c) p = put_utf16(*c, p);
    return substring(out->data, out->data + out->length);
}

unsigned long utf8_encoded_size(u32substring text) {
    unsigned long size = 0;
    for (char32_t const* c = text.begin; c != text.end; ++c) {
        char32_t cp = *c;
        // These cases must match utf8_encode_codepoint. Values above U+10FFFF count 3 because they
        // are written as U+FFFD, and surrogates also take 3.
        size += cp < 0x80 ? 1 : cp < 0x800 ? 2 : (cp >= 0x10000 && cp <= 0x10FFFF) ? 4 : 3;
    }
    return size;
}

// Returns the number of bytes written, 1 to 4. *invalid is set but never cleared, so the caller
// initialises it and one flag can serve a whole string. A negative cp turns into a huge unsigned
// value and is handled as one above U+10FFFF.
int utf8_encode_codepoint(int cp, unsigned char* out, bool* invalid) {
    auto c = static_cast<uint32_t>(cp);
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c >= 0x10000 && c <= 0x10FFFF) {
        out[0] = static_cast<unsigned char>(0xF0 | c >> 18);
        out[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 4;
    }
    if (c > 0x10FFFF) {
        c = 0xFFFD;
        *invalid = true;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        *invalid = true;
    }
    // Invalid input is written too, a surrogate as it stands, so the output always advances by the
    // counted size. U+20AC becomes E2 82 AC.
    out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
}

unsigned char* utf8_encode_str(u32substring text, unsigned char* out, bool* invalid) {
    for (char32_t const* c = text.begin; c != text.end; ++c) {
        if (*c < 0x80) {
            *out++ = static_cast<unsigned char>(*c);
        } else {
            out += utf8_encode_codepoint(static_cast<int>(*c), out, invalid);
        }
    }
    return out;
}

substring convert_utf32_to_utf8(u32substring text, string_buffer* out) {
    unsigned long size = utf8_encoded_size(text);
    if (out->capacity < size + 1) out->reserve_exact(size + 1);
    out->resize(size);
    bool invalid = false;
    utf8_encode_str(text, reinterpret_cast<unsigned char*>(out->data), &invalid);
    // One invalid code point empties the whole result, not just its own place in it.
    if (invalid) out->resize(0);
    return substring(out->data, out->data + out->length);
}

substring convert_utf32_to_utf8(u32substring text, char* out) {
    // `out` must hold utf8_encoded_size(text) bytes, and no terminator is added. With invalid
    // input the bytes are still written, but the returned piece is empty.
    bool invalid = false;
    auto* end = utf8_encode_str(text, reinterpret_cast<unsigned char*>(out), &invalid);
    if (invalid) return substring(out, out);
    return substring(out, reinterpret_cast<char*>(end));
}

std::string convert_utf32_to_utf8(u32substring text) {
    std::string result(utf8_encoded_size(text), '\0');
    bool invalid = false;
    utf8_encode_str(text, reinterpret_cast<unsigned char*>(result.data()), &invalid);
    if (invalid) result.clear();
    return result;
}

// `out` needs up to five bytes, the terminator included. An invalid cp leaves an empty string and
// returns false; cp 0 writes a zero byte and returns true.
bool convert_codepoint_to_utf8(int cp, char* out) {
    int n = convert_codepoint_to_utf8_return_len(cp, out);
    out[n] = '\0';
    return n != 0;
}

int convert_codepoint_to_utf8_return_len(int cp, char* out) {
    // Encoding into a local array first keeps `out` untouched when cp is invalid.
    unsigned char bytes[4];
    bool invalid = false;
    int n = utf8_encode_codepoint(cp, bytes, &invalid);
    if (invalid) return 0;
    for (int i = 0; i < n; ++i) out[i] = static_cast<char>(bytes[i]);
    return n;
}
