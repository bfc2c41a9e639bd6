#include "core/detect_line_ending.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

line_ending detected(std::string const& text, line_ending fallback = line_ending::LF) {
    return detect_line_ending(text.data(), text.data() + text.size(), fallback);
}

TEST(detect_line_ending, table) {
    struct ending_case {
        char const* text;
        line_ending expected;
    };
    ending_case const cases[] = {
        {"a\r\nb\r\nc\n", line_ending::CRLF},
        {"a\r\nb\nc", line_ending::LF},      // a tie goes to LF
        {"\r", line_ending::CR},
        {"\n\r", line_ending::LFCR},
        {"\r\n\r\n", line_ending::CRLF},     // the second CR cannot pair with the first LF
        {"\n\r\n\r", line_ending::LFCR},
        {"\r\r\n", line_ending::CRLF},       // lone CR, then a pair: tie, CR LF first
        {"\n\r\n", line_ending::LF},         // a pair, then a lone LF
        {"\r\n\r", line_ending::CRLF},       // a pair, then a lone CR
        {"\r x \n\r", line_ending::CR},      // CR before LF CR on a tie
        {"x\n\ny\n", line_ending::LF},
        {"\r\r\r\n\n", line_ending::CR},     // two lone CRs, one pair, one lone LF
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(detected(c.text), c.expected);
        EXPECT_EQ(detected(c.text, line_ending::CR), c.expected);
    }
}

TEST(detect_line_ending, fallback_without_line_breaks) {
    for (line_ending fallback : {line_ending::CRLF, line_ending::LFCR, line_ending::LF, line_ending::CR}) {
        EXPECT_EQ(detected("", fallback), fallback);
        EXPECT_EQ(detected("no breaks at all", fallback), fallback);
    }
}

TEST(detect_line_ending, utf32_text) {
    std::u32string const text = U"\u00e9\r\n\U0001F600\r\nx\n";
    EXPECT_EQ(detect_line_ending(text.begin(), text.end(), line_ending::LF), line_ending::CRLF);
    std::u32string const none = U"\u00e9";
    EXPECT_EQ(detect_line_ending(none.begin(), none.end(), line_ending::CR), line_ending::CR);
}

// A left-to-right regular-expression scan that prefers the two-byte breaks
// pairs bytes exactly as the rule does.
TEST(detect_line_ending, matches_python_scan) {
    std::mt19937 rng(103);
    std::uniform_int_distribution<int> length(0, 24), pick(0, 4);
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = length(rng); n > 0; --n) text += "\r\n\r\nx"[pick(rng)];
        texts.push_back(text);
    }
    std::string const script = std::string(byte_frames::read_frames_py) +
                               "import re\n"
                               "for text in items:\n"
                               "    breaks = re.findall(rb'\\r\\n|\\n\\r|\\r|\\n', text)\n"
                               "    counts = [breaks.count(b) for b in (b'\\n', b'\\r\\n', b'\\r', b'\\n\\r')]\n"
                               "    names = ['LF', 'CRLF', 'CR', 'LFCR']\n"
                               "    print(names[counts.index(max(counts))] if breaks else 'none')\n";
    auto const expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(texts)));
    ASSERT_EQ(expected.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // A fallback no text can produce shows when none was detected.
        line_ending const got = detected(texts[i], static_cast<line_ending>(7));
        std::string const name = got == static_cast<line_ending>(7) ? "none" : testing::PrintToString(got);
        EXPECT_EQ(name, expected[i]) << testing::PrintToString(texts[i]);
    }
}

}  // namespace
