// The backward search against the last match the regular-expression library
// lists over a flat copy of the text, with windows small enough that
// matches straddle their edges and the search widens many times.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/token/storage/token_storage_except.h"
#include "tandril/text/uregex/uregex_flags.h"
#include "tandril/text/uregex/utf32_boost_regex.h"
#include "tests/tandril/text/token/storage/storage_text_fixture.h"

namespace {

namespace flag = boost::regex_constants;
using flat_regex_iterator = boost::regex_iterator<std::u32string::const_iterator, char32_t, utf32_regex_traits>;

std::string utf8(std::u32string const& s) { return convert_utf32_to_utf8(u32substring(s)); }

// Dense texts hold a match almost anywhere; sparse ones have long runs of
// lines without one, so that the search must step back over many windows.
std::u32string random_text(std::mt19937& rng, size_t length, bool sparse) {
    static constexpr char32_t dense[] = {U'a', U'b', U'A', U'_', U' ', U'\n', U'\r', U'\u00E9'};
    static constexpr char32_t filler[] = {U'z', U' ', U'\n', U'\r'};
    std::u32string text;
    for (size_t i = 0; i < length; ++i)
        text += sparse && rng() % 200 ? filler[rng() % std::size(filler)] : dense[rng() % std::size(dense)];
    return text;
}

struct listed_match {
    SelectionRegion region;
    std::u32string formatted;
};

// Every match regex_iterator lists over the flat text, the empty match at
// the end of the one before skipped, as the buffer search lists them.
std::vector<listed_match> flat_matches(std::u32string const& text, std::u32string const& pattern, uint32_t flags,
                                       std::u32string const& format) {
    flag::syntax_option_type options = flag::perl;
    if (flags & REGEX_LITERAL) options = static_cast<flag::syntax_option_type>(options | flag::literal);
    if (flags & REGEX_IGNORE_CASE) options = static_cast<flag::syntax_option_type>(options | flag::icase);
    utf32_boost_regex const regex(pattern.data(), pattern.data() + pattern.size(), options);
    auto const format_flags = flags & REGEX_LITERAL ? flag::format_literal : flag::format_default;
    std::vector<listed_match> out;
    for (flat_regex_iterator it(text.begin(), text.end(), regex, flag::match_not_dot_newline), done; it != done;
         ++it) {
        SelectionRegion const r((*it)[0].first - text.begin(), (*it)[0].second - text.begin());
        if (r.empty() && !out.empty() && out.back().region.b == r.a) continue;
        out.push_back({r, it->format(format, format_flags)});
    }
    return out;
}

struct search_case {
    std::u32string pattern;
    uint32_t flags;
};

// Line-bound patterns, with overlapping and empty matches, anchors and
// looking behind; then some that are not, which list every match instead.
search_case const cases[] = {
    {U"aa", REGEX_LITERAL},        {U"aAa", REGEX_LITERAL | REGEX_IGNORE_CASE},
    {U"aa", 0},                    {U"a*", 0},
    {U"\\baa?\\b", 0},             {U"(?<=a)b", 0},
    {U"(?<!a)b+", 0},              {U"^a", 0},
    {U"a$", 0},                    {U"$", 0},
    {U"^", 0},                     {U"\\b", 0},
    {U"[ab]+", REGEX_IGNORE_CASE}, {U"a|ab|b_a", 0},
    {U"(a)\\1", 0},                {U"a.b", 0},
    {U"\\w+", 0},                  {U"(?:a\\r)+", 0},
    {U"\u00E9|A", REGEX_IGNORE_CASE}, {U"a(?=b)", 0},
    {U"\\s+a", 0},                 {U"[^a]b", 0},
    {U"a\nb", REGEX_LITERAL},      {U"b\\Z", 0},
};

class find_last_before : public storage_text_fixture::storage_text_test {};

TEST_F(find_last_before, equals_the_last_match_listed_before_the_point) {
    std::mt19937 rng(11);
    std::u32string const format = U"<$1|$&|$'>";
    for (int round = 0; round < 6; ++round) {
        bool const sparse = round % 2 == 1;
        std::u32string const text = random_text(rng, 1500 + rng() % 3000, sparse);
        auto storage = storage_of(text, rng, 1 + 4 * round, round % 3 == 2);
        for (search_case const& c : cases) {
            SCOPED_TRACE(utf8(c.pattern) + " flags " + std::to_string(c.flags) + " round " + std::to_string(round));
            std::vector<listed_match> const all = flat_matches(text, c.pattern, c.flags, format);
            for (int i = 0; i < 12; ++i) {
                // Past the end too: size + 1 takes a match at the very end.
                auto const point = static_cast<int64_t>(rng() % (text.size() + 3));
                listed_match wanted{{-1, -1}, U""};
                for (listed_match const& m : all)
                    if (m.region.begin() < std::min<int64_t>(point, text.size() + 1)) wanted = m;
                for (int64_t window : {1, 5, 64, 65536}) {
                    std::vector<std::u32string> texts{U"kept"};
                    result<SelectionRegion> found =
                        findLastBefore(*storage, c.pattern, c.flags, point, &format, &texts, window);
                    ASSERT_TRUE(found.ok()) << found.error().message;
                    EXPECT_EQ(found.value(), wanted.region) << "before " << point << " window " << window;
                    std::vector<std::u32string> wanted_texts{U"kept"};
                    if (wanted.region.a >= 0) wanted_texts.push_back(wanted.formatted);
                    EXPECT_EQ(texts, wanted_texts) << "before " << point << " window " << window;
                }
            }
        }
    }
}

TEST_F(find_last_before, reports_an_invalid_pattern_and_leaves_the_output) {
    std::mt19937 rng(3);
    auto storage = storage_of(U"ab\nab", rng);
    std::u32string const format = U"x";
    std::vector<std::u32string> texts{U"kept"};
    for (int64_t point : {0, 5}) {
        result<SelectionRegion> found = findLastBefore(*storage, U"a(", 0, point, &format, &texts);
        ASSERT_FALSE(found.ok());
        EXPECT_NE(found.error().message.find("a("), std::string::npos) << found.error().message;
    }
    EXPECT_EQ(texts, std::vector<std::u32string>{U"kept"});
}

}  // namespace
