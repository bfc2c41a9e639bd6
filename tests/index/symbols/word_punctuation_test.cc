#include "index/symbols/word_punctuation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(word_punctuation, trailing_punctuation_is_trimmed_and_the_rest_kept) {
    struct case_ {
        char const* text;
        char const* trimmed;
    };
    case_ const cases[] = {
        {"call().", "call"}, {"name_", "name"},   {"ptr->", "ptr"},     {"a[i]", "a[i"},
        {"x2", "x2"},        {"word", "word"},    {"ns::", "ns"},       {"(_)", ""},
        {"", ""},            {"a_b", "a_b"},      {"mid(dle", "mid(dle"}, {"t ", "t"},
    };
    for (case_ const& c : cases) EXPECT_EQ(trim_trailing_word_punctuation(c.text).str(), c.trimmed) << c.text;
}

// The set is exactly the ten characters, checked over every byte value and
// a few beyond.
TEST(word_punctuation, membership_over_every_byte) {
    std::string const set = " ()-.:>[]_";
    for (char32_t c = 0; c < 300; ++c)
        EXPECT_EQ(is_trailing_word_punctuation(c), c < 128 && set.find(static_cast<char>(c)) != std::string::npos)
            << uint32_t(c);
}

}  // namespace
