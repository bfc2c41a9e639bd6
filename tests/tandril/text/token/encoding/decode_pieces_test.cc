// For every encoding, decoding bytes split at random points gives the same
// text as decoding them whole; so does the fixed-buffer decoder fed in
// random amounts.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tandril/text/token/encoding/decode_text.h"
#include "tandril/text/token/encoding/text_decoder.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"

namespace {

using decoding_helpers::decode_pieces;
using decoding_helpers::describe;
using decoding_helpers::random_cuts;

// Random bytes with the structure of the encoding mixed in, so that cuts
// fall inside multi-byte sequences and surrogate pairs.
std::string random_bytes(std::mt19937& rng, text_encoding code, size_t n) {
    static char const* const utf8[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xE2\x82"};
    // A pair, a lone high and a lone low surrogate, an ASCII unit.
    static std::string const utf16_le[] = {std::string("\x3D\xD8\x00\xDE", 4), "\x3D\xD8", std::string("\x00\xDE", 2),
                                           std::string("a\0", 2)};
    static char const* const gb18030[] = {"\x81\x30\x81\x30", "\xA6\xD9", "\x90\x30\x81\x30", "\x81\x30\x81"};
    std::string out;
    while (out.size() < n) {
        if (rng() % 2 == 0) {
            out += static_cast<char>(rng());
            continue;
        }
        if (code == encoding_undefined || code == encoding_utf8 || code == encoding_utf8_bom)
            out += utf8[rng() % std::size(utf8)];
        else if (code >= encoding_utf16_be && code <= encoding_utf16_le_bom)
            out += utf16_le[rng() % std::size(utf16_le)];
        else if (code == encoding_gb18030)
            out += gb18030[rng() % std::size(gb18030)];
        else
            out += static_cast<char>(rng() % 128);
    }
    out.resize(n);  // may end inside a sequence, or on an odd byte
    return out;
}

// Detection decides from each piece what the text so far allows, so for
// code 0 the property holds on text that is UTF-8 throughout.
std::string random_valid_utf8(std::mt19937& rng, size_t n) {
    static char const* const pieces[] = {"a", "\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::string out;
    while (out.size() < n) out += pieces[rng() % std::size(pieces)];
    return out;
}

TEST(decode_pieces, pieces_decode_like_the_whole_for_every_encoding) {
    std::mt19937 rng(2024);
    for (text_encoding code = 0; code < text_encoding_count; ++code) {
        for (int round = 0; round < 40; ++round) {
            std::string const bytes =
                code == encoding_undefined ? random_valid_utf8(rng, 1 + rng() % 200) : random_bytes(rng, code, rng() % 200);
            auto const whole = decode_pieces(code, bytes);
            ASSERT_NE(whole.status, -1) << "code " << code;
            auto const cuts = random_cuts(rng, bytes.size(), 8);
            auto const pieces = decode_pieces(code, bytes, cuts);
            ASSERT_EQ(describe(pieces.text), describe(whole.text)) << "code " << code << " round " << round;
            EXPECT_EQ(pieces.status, whole.status) << "code " << code;
            EXPECT_EQ(pieces.encoding, whole.encoding) << "code " << code;
        }
    }
}

// Cuts at every position, one at a time, for the codes with sequences.
TEST(decode_pieces, one_cut_at_every_position) {
    std::mt19937 rng(99);
    for (text_encoding code : {encoding_gb18030, encoding_utf16_be, encoding_utf16_le, encoding_utf8}) {
        std::string const bytes = random_bytes(rng, code, 120);
        auto const whole = decode_pieces(code, bytes);
        for (size_t cut = 0; cut <= bytes.size(); ++cut)
            ASSERT_EQ(describe(decode_pieces(code, bytes, {cut}).text), describe(whole.text))
                << "code " << code << " cut " << cut;
    }
}

// The reader's loop: put up to the free room of new bytes behind the
// pending ones, decode, collect the output.
std::u32string decode_with_decoder(text_encoding code, std::string const& bytes, std::mt19937& rng, int* status) {
    text_decoder decoder(code, 0, false);
    std::u32string text;
    size_t pos = 0;
    *status = decode_ok;
    for (;;) {
        size_t const room = text_decoder::input_size - decoder.pending;
        size_t const n = std::min<size_t>({room, bytes.size() - pos, 1 + rng() % text_decoder::input_size});
        std::copy(bytes.begin() + long(pos), bytes.begin() + long(pos + n), decoder.input.get() + decoder.pending);
        pos += n;
        bool const final = pos == bytes.size();
        int const s = decoder.decode(n, final);
        if (s != decode_ok) *status = s;
        EXPECT_EQ(*decoder.output_end, U'\0');
        text.append(decoder.output.get(), decoder.output_end);
        if (final) break;
    }
    EXPECT_EQ(decoder.pending, 0u);
    return text;
}

TEST(decode_pieces, the_decoder_fed_in_random_amounts_decodes_like_the_whole) {
    std::mt19937 rng(8);
    for (text_encoding code : {1, 17, 25, 31, 32, 33, 34, 36, 38}) {
        std::string const bytes = random_bytes(rng, code, 150000 + rng() % 1000);
        auto const whole = decode_pieces(code, bytes);
        int status = 0;
        std::u32string const text = decode_with_decoder(code, bytes, rng, &status);
        ASSERT_EQ(text.size(), whole.text.size()) << "code " << code;
        EXPECT_TRUE(text == whole.text) << "code " << code;
        EXPECT_EQ(status, whole.status) << "code " << code;
    }
}

// A full input of hexadecimal needs 2048 lines but the output holds 2047:
// the last line waits, and nothing is written past the buffer.
TEST(decode_pieces, a_full_buffer_of_hexadecimal_fits) {
    text_decoder decoder(32, 0, false);
    std::fill(decoder.input.get(), decoder.input.get() + text_decoder::input_size, '\x5A');
    decoder.decode(text_decoder::input_size, false);
    EXPECT_EQ(decoder.output_end - decoder.output.get(), 2047 * 40);
    EXPECT_EQ(decoder.pending, 16u);
    decoder.decode(0, true);
    EXPECT_EQ(std::u32string(decoder.output.get(), decoder.output_end),
              U"5a5a 5a5a 5a5a 5a5a 5a5a 5a5a 5a5a 5a5a\n");
    EXPECT_EQ(decoder.pending, 0u);
}

TEST(decode_pieces, the_decoder_detects_on_its_first_call_only) {
    text_decoder decoder(0, 0, true);
    std::string const first("\xFF\xFE" "a\0", 4);
    std::copy(first.begin(), first.end(), decoder.input.get());
    EXPECT_EQ(decoder.decode(first.size(), false), decode_ok);
    EXPECT_EQ(decoder.encoding, 37);
    EXPECT_EQ(std::u32string(decoder.output.get(), decoder.output_end), U"a");
    // A second mark is text.
    std::copy(first.begin(), first.end(), decoder.input.get());
    decoder.decode(first.size(), true);
    EXPECT_EQ(std::u32string(decoder.output.get(), decoder.output_end), U"\uFEFF" "a");
    EXPECT_EQ(decoder.first_call, 0);
}

}  // namespace

namespace {

TEST(decode_pieces, the_decoder_reports_a_fallback_and_treats_unknown_codes_as_undefined) {
    text_decoder fallback(0, 0, false);
    fallback.input[0] = '\xE9';
    EXPECT_EQ(fallback.decode(1, true), decode_fell_back);
    EXPECT_EQ(fallback.encoding, 25);
    EXPECT_EQ(std::u32string(fallback.output.get(), fallback.output_end), U"\u00E9");

    text_decoder unknown(77, 0, false);
    EXPECT_EQ(unknown.encoding, 0);
    std::copy_n("caf\xC3\xA9", 5, unknown.input.get());
    EXPECT_EQ(unknown.decode(5, true), decode_ok);
    EXPECT_EQ(unknown.encoding, 38);
    EXPECT_EQ(std::u32string(unknown.output.get(), unknown.output_end), U"caf\u00E9");
}

}  // namespace
