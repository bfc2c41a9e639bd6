#pragma once
// Texts and bytes for the encoder, decoder and save tests: random lines that
// are valid in an encoding, the file reader's way of decoding them, and the
// UTF-32 and hexadecimal forms the oracles and messages use.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/code_page.h"
#include "core/line_ending.h"
#include "core/text_encoding.h"
#include "tandril/text/token/encoding/normalize_line_endings.h"
#include "tandril/text/token/encoding/text_decoder.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"

namespace encoding_test_helpers {

// "48690A" for "Hi\n": bytes readable in a failure message.
inline std::string hex(std::string const& bytes) {
    std::string out;
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", uint8_t(c));
        out += buf;
    }
    return out;
}

inline std::string to_utf32le(std::u32string const& text) {
    std::string out;
    for (char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(c >> shift);
    return out;
}

inline std::u32string from_utf32le(std::string const& bytes) {
    std::u32string out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        out += static_cast<char32_t>(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]) << 16 |
                                     uint32_t(uint8_t(bytes[i + 3])) << 24);
    return out;
}

// Python writes the text with one of its codecs.
inline std::string python_encode(std::u32string const& text, char const* codec) {
    return test_support::run_python(
        "import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('utf-32-le').encode(sys.argv[1]))",
        to_utf32le(text), {codec});
}

// The GB18030 four-byte code of a linear index; index 23940 is 81 30 81 30.
inline std::string gb18030_four_byte_code(int32_t index) {
    int32_t const v = index - 23940;
    return {char(v / 12600 + 0x81), char(v % 12600 / 1260 + 0x30), char(v % 1260 / 10 + 0x81), char(v % 10 + 0x30)};
}

// Lines of characters from all planes, joined with the line ending.
inline std::u32string random_unicode_lines(std::mt19937& rng, int lines, line_ending ending) {
    std::u32string text;
    for (int line = 0; line < lines; ++line) {
        if (line > 0) text += u32_line_ending_characters(ending).str();
        for (int n = int(rng() % 60); n > 0; --n) {
            char32_t cp;
            switch (rng() % 4) {
            case 0: cp = U' ' + rng() % 95; break;
            case 1: cp = 0x80 + rng() % 0x780; break;
            case 2: cp = 0x800 + rng() % 0xF800; break;
            default: cp = 0x10000 + rng() % 0x100000; break;
            }
            // No surrogates, and no U+FEFF, which would read as a mark at the start.
            if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF) cp = U'x';
            text += cp;
        }
    }
    return text;
}

// Random lines of the bytes that a code page reads as characters of their
// own (no line-break bytes, no undefined bytes, no two bytes for one
// character).
inline std::string random_code_page_lines(std::mt19937& rng, text_encoding code, int lines, line_ending ending) {
    std::u32string decoded;
    std::multiset<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        decoded += decoding_helpers::decode_pieces(code, std::string(1, char(byte))).text.at(0);
        seen.insert(decoded.back());
    }
    std::vector<char> usable;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n' && decoded[byte] != 0xFFFD && seen.count(decoded[byte]) == 1)
            usable.push_back(char(byte));
    std::string bytes;
    for (int line = 0; line < lines; ++line) {
        if (line > 0) bytes += line_ending_characters(ending).str();
        for (int n = int(rng() % 60); n > 0; --n) bytes += usable[rng() % usable.size()];
    }
    return bytes;
}

// Random lines of ASCII and of two- and four-byte GB18030 codes, the latter
// both for BMP and for supplementary characters.
inline std::string random_gb18030_lines(std::mt19937& rng, int lines, line_ending ending) {
    std::string bytes;
    for (int line = 0; line < lines; ++line) {
        if (line > 0) bytes += line_ending_characters(ending).str();
        for (int n = int(rng() % 40); n > 0; --n) {
            switch (rng() % 4) {
            case 0: bytes += char(' ' + rng() % 95); break;
            case 1: {
                int trail = 0x40 + int(rng() % 190);
                if (trail >= 0x7F) ++trail;
                bytes += std::string{char(0x81 + rng() % 126), char(trail)};
                break;
            }
            case 2: bytes += gb18030_four_byte_code(23940 + int32_t(rng() % 39420)); break;  // the BMP codes
            default: bytes += gb18030_four_byte_code(212940 + int32_t(rng() % 1048576)); break;
            }
        }
    }
    return bytes;
}

// Bytes valid in the encoding, about `lines` lines ending as given (for
// "Hexadecimal", any bytes, about 15 to 30 per line); Python writes the
// Unicode encodings.
inline std::string valid_bytes(std::mt19937& rng, text_encoding code, int lines, line_ending ending) {
    if (code_page_of(code)) return random_code_page_lines(rng, code, lines, ending);
    if (code == encoding_gb18030) return random_gb18030_lines(rng, lines, ending);
    if (code == encoding_hexadecimal) {
        std::string bytes;
        for (int n = lines * 15 + int(rng() % unsigned(lines * 15)); n > 0; --n) bytes += char(rng());
        return bytes;
    }
    std::u32string const text = random_unicode_lines(rng, lines, ending);
    char const* codec = code == encoding_utf16_be || code == encoding_utf16_be_bom   ? "utf-16-be"
                        : code == encoding_utf16_le || code == encoding_utf16_le_bom ? "utf-16-le"
                                                                                      : "utf-8";
    std::string bytes = python_encode(text, codec);
    if (char const* mark = encoding_bom(code)) bytes = std::string(mark, size_t(encoding_bom_size(code))) + bytes;
    return bytes;
}

// What the file reader makes of the bytes: decoded in random pieces of 1 to
// `longest_piece` bytes, line endings normalised piece by piece. *read gets
// the encoding the decoder read.
inline std::u32string load(text_encoding code, std::string const& bytes, std::mt19937& rng, unsigned longest_piece,
                           text_encoding* read = nullptr) {
    text_decoder decoder(code, 0, false);
    std::u32string text;
    int32_t line_state = line_state_none;
    size_t pos = 0;
    for (bool final = false; !final;) {
        size_t const n = std::min<size_t>(
            {text_decoder::input_size - decoder.pending, bytes.size() - pos, 1 + rng() % longest_piece});
        std::copy(bytes.begin() + long(pos), bytes.begin() + long(pos + n), decoder.input.get() + decoder.pending);
        pos += n;
        final = pos == bytes.size();
        decoder.decode(n, final);
        char32_t* end = normalize_line_endings(decoder.output.get(), decoder.output_end, &line_state);
        text.append(decoder.output.get(), end);
    }
    EXPECT_EQ(decoder.pending, 0u);
    if (read) *read = decoder.encoding;
    return text;
}

}  // namespace encoding_test_helpers
