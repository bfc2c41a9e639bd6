// The scan of UTF-8 pieces against the reference converter in its strict
// mode: where it stops, what it counts in front of that, and which cut-off
// tails it would wait on, over random mixes of ASCII, line breaks, valid
// sequences and ill-formed ones, past the vector steps and the point where
// the line-feed lanes are added up.

#include "tandril/text/token/encoding/utf8_piece_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/convert_utf.h"

namespace {

struct reference_scan {
    std::size_t length = 0;  // bytes of well-formed sequences in front
    std::size_t characters = 0;
    std::size_t line_feeds = 0;
    bool carriage_return = false;
    bool non_ascii = false;
    ConversionResult stop = conversionOK;
};

reference_scan reference(std::string const& bytes) {
    reference_scan r;
    std::vector<UTF32> out(bytes.size() + 1);
    auto const* source = reinterpret_cast<UTF8 const*>(bytes.data());
    UTF32* target = out.data();
    r.stop = ConvertUTF8toUTF32(&source, source + bytes.size(), &target, out.data() + out.size(), strictConversion);
    r.length = static_cast<std::size_t>(reinterpret_cast<char const*>(source) - bytes.data());
    r.characters = static_cast<std::size_t>(target - out.data());
    for (UTF32 const* c = out.data(); c != target; ++c) {
        r.line_feeds += *c == '\n';
        r.carriage_return |= *c == '\r';
        r.non_ascii |= *c >= 0x80;
    }
    return r;
}

std::string random_bytes(std::mt19937* rng, std::size_t length, int ascii_share) {
    static char const* const pieces[] = {
        "\xc3\xa9", "\xe5\x90\x8d", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", "\xef\xbb\xbf", "\xdf\xbf", "\xe0\xa0\x80",
        // Ill-formed: a stray continuation, overlong forms, a surrogate, past
        // U+10FFFF, bytes no sequence starts with, a lead cut short.
        "\x80", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff",
        "\xe5\x90", "\xf0\x9f\x98",
    };
    std::string text;
    while (text.size() < length) {
        int const pick = static_cast<int>((*rng)() % 100);
        if (pick < ascii_share)
            text += "ab \t=\n\r\n\0x"[(*rng)() % 11];
        else if (pick < ascii_share + 8)
            text += pieces[(*rng)() % 7];
        else
            text += pieces[(*rng)() % (sizeof pieces / sizeof *pieces)];
    }
    return text;
}

TEST(utf8_piece_scan, stops_where_the_reference_converter_stops_and_counts_what_it_decodes) {
    std::mt19937 rng(78);
    std::vector<std::string> texts = {"", std::string(5000, '\n'), std::string(70000, '\n') + "\xe5\x90\x8d\n",
                                      std::string(4081, 'a') + "\r", std::string(16 * 255, '\n') + "\n"};
    for (std::size_t length : {1, 15, 16, 17, 33, 200, 5000, 9000})
        for (int share : {50, 97, 100}) texts.push_back(random_bytes(&rng, length, share));
    for (int trial = 0; trial < 400; ++trial)
        texts.push_back(random_bytes(&rng, rng() % 300, trial % 2 ? 99 : 70));
    for (std::string const& bytes : texts) {
        SCOPED_TRACE(::testing::Message() << "length " << bytes.size());
        reference_scan const want = reference(bytes);
        utf8_piece const got = scan_utf8_piece(bytes.data(), bytes.data() + bytes.size());
        ASSERT_EQ(static_cast<std::size_t>(got.end - bytes.data()), want.length);
        EXPECT_EQ(got.characters, want.characters);
        EXPECT_EQ(got.line_feeds, want.line_feeds);
        EXPECT_EQ(got.carriage_return, want.carriage_return);
        EXPECT_EQ(got.non_ascii, want.non_ascii);
    }
}

TEST(utf8_piece_scan, a_tail_is_unfinished_exactly_when_the_reference_converter_waits_for_more) {
    std::vector<std::string> tails;
    for (int a = 0; a < 256; ++a) {
        tails.push_back(std::string(1, char(a)));
        for (int b = 0; b < 256; ++b) {
            tails.push_back(std::string{char(a), char(b)});
            for (int c : {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xff})
                tails.push_back(std::string{char(a), char(b), char(c)});
        }
    }
    for (std::string const& tail : tails) {
        reference_scan const want = reference(tail);
        bool const waits = want.stop == sourceExhausted && want.length == 0;
        ASSERT_EQ(is_unfinished_utf8(tail.data(), tail.data() + tail.size()), waits)
            << "tail of " << tail.size() << " bytes from " << int(static_cast<unsigned char>(tail[0]));
    }
    EXPECT_FALSE(is_unfinished_utf8(nullptr, nullptr));
}

}  // namespace
