// A build's output bytes as text: valid UTF-8 decoded, each byte that
// starts no valid sequence shown as U+FFFD, "\r\n" as "\n", and the same
// text whichever chunks the bytes arrive in.

#include "app/build/build_output_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf_conversions.h"

namespace {

std::u32string decode_chunks(std::vector<std::string> const& chunks) {
    build_output_decoder decoder;
    std::u32string out;
    for (std::string const& chunk : chunks) out += decoder.decode(chunk);
    return out + decoder.finish();
}

TEST(build_output_decoder, bytes_become_text) {
    struct case_ {
        std::vector<std::string> chunks;
        std::u32string expected;
    };
    case_ const cases[] = {
        {{"plain text\n"}, U"plain text\n"},
        {{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n"}, U"café € 😀\n"},
        {{"a\r\nb\rc\r"}, U"a\nb\rc\r"},
        // A line break split from its carriage return.
        {{"a\r", "\nb"}, U"a\nb"},
        // A sequence cut by a chunk's end, completed by the next.
        {{"\xE2\x82", "\xAC!"}, U"€!"},
        {{"\xF0", "\x9F", "\x98", "\x80"}, U"😀"},
        // A sequence an ASCII byte cuts short: each of its bytes is invalid.
        {{"\xE2\x82" "A"}, U"\uFFFD\uFFFDA"},
        {{"\xFF\xFE x \x80"}, U"\uFFFD\uFFFD x \uFFFD"},
        {{"\xC0\xAF"}, U"\uFFFD\uFFFD"},
        // Still unfinished at the end.
        {{"ok \xE2\x82"}, U"ok \uFFFD"},
        {{"\xE9\r\n"}, U"\uFFFD\n"},
    };
    for (case_ const& c : cases) {
        EXPECT_EQ(convert_utf32_to_utf8(decode_chunks(c.chunks)), convert_utf32_to_utf8(c.expected))
            << c.chunks.front();
    }
}

TEST(build_output_decoder, any_split_into_chunks_gives_the_same_text) {
    std::string const sample = "gcc: caf\xC3\xA9\r\n\xE2\x82\xAC\xFF x\r\r\n\xF0\x9F\x98\x80 \xE2\x82" "A end\r";
    std::u32string const whole = decode_chunks({sample});
    ASSERT_EQ(convert_utf32_to_utf8(whole), "gcc: café\n€\uFFFD x\r\n😀 \uFFFD\uFFFDA end\r");
    for (size_t a = 0; a <= sample.size(); ++a) {
        for (size_t b = a; b <= sample.size(); ++b) {
            std::u32string const split = decode_chunks({sample.substr(0, a), sample.substr(a, b - a), sample.substr(b)});
            ASSERT_EQ(split, whole) << "split at " << a << " and " << b;
        }
    }
}

}  // namespace
