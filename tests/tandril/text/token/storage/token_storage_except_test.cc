// The buffer search against the regular-expression library run over a flat
// copy of the text, and the literal scan against a naive search, also over
// a text of repeated runs.

#include "tandril/text/token/storage/token_storage_except.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/case_mapping.h"
#include "core/utf_conversions.h"
#include "tandril/text/uregex/uregex_flags.h"
#include "tandril/text/uregex/utf32_boost_regex.h"
#include "tests/tandril/text/token/storage/storage_text_fixture.h"

namespace {

namespace flag = boost::regex_constants;
using flat_match = boost::match_results<std::u32string::const_iterator>;
using flat_regex_iterator = boost::regex_iterator<std::u32string::const_iterator, char32_t, utf32_regex_traits>;

// Ten characters give frequent matches and many neighbouring word borders. They include both cases
// of an ASCII and an accented letter, a carriage return and a line feed, and a character beyond 16
// bits. A fixed seed repeats the same text on every run.
std::u32string random_text(std::mt19937& rng, size_t length) {
    static constexpr char32_t alphabet[] = {U'a', U'b', U'A', U'_', U' ', U'\n', U'\r', U'\u00E9', U'\u00C9', U'\U0001F600'};
    std::u32string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[rng() % std::size(alphabet)];
    return text;
}

std::string utf8(std::u32string const& s) { return convert_utf32_to_utf8(u32substring(s)); }

utf32_boost_regex oracle_regex(std::u32string const& pattern, uint32_t flags) {
    flag::syntax_option_type options = flag::perl;
    if (flags & REGEX_LITERAL) options = static_cast<flag::syntax_option_type>(options | flag::literal);
    if (flags & REGEX_IGNORE_CASE) options = static_cast<flag::syntax_option_type>(options | flag::icase);
    return utf32_boost_regex(pattern.data(), pattern.data() + pattern.size(), options);
}

// Asks the same traits class that the regex uses for \w, so accented letters count as word
// characters here exactly when they do in a pattern. The class name is passed as a range of one
// character, without the terminating NUL.
bool word_character(char32_t c) {
    static constexpr char32_t word_class[] = U"w";
    utf32_regex_traits const traits;
    return traits.isctype(c, traits.lookup_classname(word_class, word_class + 1));
}

// Matches of the flat text in [lo, hi) with the flags, the empty match at
// the end of the previous one skipped, as a region list.
void flat_matches(std::u32string const& text, utf32_boost_regex const& regex, size_t lo, size_t hi,
                  flag::match_flag_type f, std::u32string const* format, std::vector<SelectionRegion>* found,
                  std::vector<std::u32string>* formatted) {
    // The library sees nothing outside [lo, hi), so the caller must describe the surroundings
    // through f; otherwise ^ and $ would match at the cut ends.
    for (flat_regex_iterator it(text.begin() + lo, text.begin() + hi, regex, f), done; it != done; ++it) {
        // Offsets count from the start of the whole text, not from lo, which makes them comparable
        // with the storage's positions.
        SelectionRegion const r((*it)[0].first - text.begin(), (*it)[0].second - text.begin());
        // For a* over "aab" the library gives [0, 2), an empty match at 2 and one at 3. The one at
        // 2 touches the previous match and is dropped, so [0, 2) and [3, 3) remain. Since found
        // may already hold matches of an earlier region, the rule also applies across region
        // borders.
        if (r.empty() && !found->empty() && found->back().b == r.a) continue;
        found->push_back(r);
        // Placed after the skip, so that formatted gains one text for each region kept.
        if (format) formatted->push_back(it->format(*format));
    }
}

class token_storage_except : public storage_text_fixture::storage_text_test {};

// Covers what depends on more than the matched characters: line anchors, word boundaries, a
// lookbehind, patterns that can match nothing, and ones that may cross a line break or leave a
// group unmatched.
std::u32string const regex_patterns[] = {
    U"a+",        U"\u00E9|b",   U"^a",          U"a$",     U"\\bab",      U"\\w+",          U"(a)(b)?",
    U"(?<=b)a",   U".",          U"\\n",         U"a*",     U"[[:upper:]]", U"\u00C9+",        U"\\r\\n|\\n",
    U"\U0001F600", U"^",         U"$",           U"\\Ba",   U"(_|\\s)+\\w", U"[^\\n]{3}$",    U"\\b",
};

TEST_F(token_storage_except, searches_equal_the_library_over_a_flat_copy) {
    std::mt19937 rng(5);
    std::u32string const format = U"<$1|$&>";
    for (int round = 0; round < 4; ++round) {
        std::u32string const text = random_text(rng, 2500 + rng() % 2500);
        // The longest run grows by round from 1 to 6, 11 and 16 characters, and every second round
        // adds phantoms. With runs of one character, any longer match has to cross token borders.
        auto storage = storage_of(text, rng, 1 + 5 * round, round % 2 == 1);
        for (std::u32string const& pattern : regex_patterns) {
            for (uint32_t flags : {0u, REGEX_IGNORE_CASE}) {
                SCOPED_TRACE(utf8(pattern) + " flags " + std::to_string(flags));
                utf32_boost_regex const regex = oracle_regex(pattern, flags);

                std::vector<SelectionRegion> expected;
                std::vector<std::u32string> expected_texts;
                flat_matches(text, regex, 0, text.size(), flag::match_not_dot_newline, &format, &expected,
                             &expected_texts);
                // The entry already present shows that findAll appends to the output instead of
                // replacing it.
                std::vector<std::u32string> texts{U"kept"};
                result<SelectionSet> all = findAll(*storage, pattern, flags, &format, &texts);
                ASSERT_TRUE(all.ok()) << all.error().message;
                EXPECT_EQ(all.value().regions(), expected);
                expected_texts.insert(expected_texts.begin(), U"kept");
                EXPECT_EQ(texts, expected_texts);

                for (int i = 0; i < 8; ++i) {
                    // The remainder is taken by size + 1, so the end of the text is a possible
                    // point, where patterns such as $ and a* can still match.
                    size_t const point = rng() % (text.size() + 1);
                    // The search below starts at the point and cannot see the character before it,
                    // so these flags carry what matters about it. Any point after 0 is not the
                    // beginning of the text; it is a line start just after a line feed, and it
                    // cannot start a word after a word character. A carriage return does not make
                    // a line start.
                    flag::match_flag_type f = flag::match_not_dot_newline;
                    if (point > 0) {
                        f |= flag::match_not_bob;
                        if (text[point - 1] != U'\n') f |= flag::match_not_bol;
                        if (word_character(text[point - 1])) f |= flag::match_not_bow;
                    }
                    flat_match m;
                    // Stays at -1, -1 if the library finds nothing, which is also how findFrom
                    // reports no match.
                    SelectionRegion wanted(-1, -1);
                    if (boost::regex_search(text.begin() + point, text.end(), m, regex, f))
                        wanted = SelectionRegion(m[0].first - text.begin(), m[0].second - text.begin());
                    result<SelectionRegion> first = findFrom(*storage, pattern, flags, point, nullptr, nullptr);
                    ASSERT_TRUE(first.ok());
                    EXPECT_EQ(first.value(), wanted) << "from " << point;
                    EXPECT_EQ(first.value().xpos, -1.0);
                }

                std::vector<SelectionRegion> regions;
                for (int i = 0; i < 5; ++i) {
                    // Starts run from 10 before the text to 9 past it, and the second end lies
                    // from 100 before to 199 after the first. This yields reversed, empty,
                    // overlapping and partly or wholly outside regions, all of them valid input.
                    int64_t const a = static_cast<int64_t>(rng() % (text.size() + 20)) - 10;
                    regions.push_back({a, a + static_cast<int64_t>(rng() % 300) - 100});
                }
                std::vector<SelectionRegion> within;
                std::vector<std::u32string> within_texts;
                auto const size = static_cast<int64_t>(text.size());
                for (SelectionRegion const& r : regions) {
                    // begin() and end() put a reversed region in order before clamping. A region
                    // from 5 back to -60 is therefore searched as [0, 5).
                    auto const lo = static_cast<size_t>(std::clamp<int64_t>(r.begin(), 0, size));
                    auto const hi = static_cast<size_t>(std::clamp<int64_t>(r.end(), 0, size));
                    flag::match_flag_type f = flag::match_not_dot_newline;
                    // A region's edge is a line edge only where the text has one: at the text's
                    // own start or end, or next to a line feed. Without these flags a$ would match
                    // at any place where a region happens to stop.
                    if (lo > 0 && text[lo - 1] != U'\n') f |= flag::match_not_bol;
                    if (hi != text.size() && text[hi] != U'\n') f |= flag::match_not_eol;
                    // Results are appended region by region in the given order, so a match inside
                    // two overlapping regions is expected twice.
                    flat_matches(text, regex, lo, hi, f, &format, &within, &within_texts);
                }
                SelectionSet given;
                // The regions go in as generated, unclamped, which leaves the clamping to
                // findAllWithin.
                for (SelectionRegion const& r : regions) given.push_back(r);
                std::vector<std::u32string> texts_within;
                result<SelectionSet> inside = findAllWithin(*storage, pattern, flags, given, &format, &texts_within);
                ASSERT_TRUE(inside.ok());
                EXPECT_EQ(inside.value().regions(), within);
                EXPECT_EQ(texts_within, within_texts);
            }
        }
    }
}

// Maps one character to one character, so lengths never change and a sharp s cannot equal "ss".
// ASCII capitals move up by 32, as A at 65 becomes a at 97; other characters below 0x80 stay as
// they are.
char32_t folded(char32_t c) { return c < 0x80 ? (c >= U'A' && c <= U'Z' ? c + 32 : c) : to_lower_non_ascii(c); }

// Non-overlapping matches, leftmost first, comparing characters one to one.
std::vector<SelectionRegion> naive_find_all(std::u32string const& text, std::u32string const& pattern,
                                            bool ignore_case) {
    std::vector<SelectionRegion> found;
    // The pattern must not be empty: an empty one would match without advancing, and the loop
    // would not end. Adding on the left side avoids the unsigned wrap that text.size() -
    // pattern.size() would give for a pattern longer than the text.
    for (size_t at = 0; at + pattern.size() <= text.size();) {
        bool same = true;
        for (size_t k = 0; k < pattern.size() && same; ++k)
            same = ignore_case ? folded(text[at + k]) == folded(pattern[k]) : text[at + k] == pattern[k];
        if (!same) {
            ++at;
            continue;
        }
        found.push_back({static_cast<int64_t>(at), static_cast<int64_t>(at + pattern.size())});
        // Continues after the match, so matches cannot overlap: "aa" in "aaaa" is found at 0 and
        // 2, not at 1.
        at += pattern.size();
    }
    return found;
}

TEST_F(token_storage_except, the_literal_scan_equals_a_naive_search) {
    std::mt19937 rng(9);
    for (int round = 0; round < 6; ++round) {
        std::u32string const text = random_text(rng, 4000);
        auto storage = storage_of(text, rng, 2 + 4 * round, round % 2 == 0);
        for (int i = 0; i < 40; ++i) {
            // Pieces of the text itself, so that there are matches to find.
            size_t const length = 1 + rng() % (i < 30 ? 4 : 63);
            // The first 30 patterns have 1 to 4 characters and match often; the last ten have up
            // to 63, the longest that still takes the scan, and can stretch over many runs.
            size_t const at = rng() % (text.size() - length);
            std::u32string const pattern = text.substr(at, length);
            for (uint32_t flags : {REGEX_LITERAL, REGEX_LITERAL | REGEX_IGNORE_CASE}) {
                bool const ignore_case = flags & REGEX_IGNORE_CASE;
                std::vector<SelectionRegion> const expected = naive_find_all(text, pattern, ignore_case);
                result<SelectionSet> all = findAll(*storage, pattern, flags, nullptr, nullptr);
                ASSERT_TRUE(all.ok());
                EXPECT_EQ(all.value().regions(), expected) << utf8(pattern) << " flags " << flags;

                // The expected match comes from searching the rest of the text anew, not from
                // filtering the full list. For "aa" in "aaaa" from point 1 the answer is [1, 3),
                // which the full list of [0, 2) and [2, 4) does not contain.
                size_t const point = rng() % text.size();
                std::vector<SelectionRegion> const from_point =
                    naive_find_all(text.substr(point), pattern, ignore_case);
                SelectionRegion wanted(-1, -1);
                if (!from_point.empty())
                    wanted = {from_point[0].a + static_cast<int64_t>(point),
                              from_point[0].b + static_cast<int64_t>(point)};
                result<SelectionRegion> first = findFrom(*storage, pattern, flags, point, nullptr, nullptr);
                ASSERT_TRUE(first.ok());
                EXPECT_EQ(first.value(), wanted);
            }
        }
    }
}

TEST_F(token_storage_except, the_literal_scan_over_repeated_runs_equals_a_naive_search) {
    // A text of the same few words, as lines of prose or code repeat them:
    // the same interned runs over and over, the matches after them.
    std::mt19937 rng(17);
    std::u32string text;
    for (int line = 0; line < 300; ++line) text += line % 37 == 5 ? U"lorem needle dolor\n" : U"lorem ipsum dolor\n";
    // With at most 4 characters to a run, "needle" has to be pieced together from several runs;
    // the 13 characters of the longest pattern do not fit into a run of 12 either.
    for (unsigned longest : {4u, 12u, 40u}) {
        auto storage = storage_of(text, rng, longest);
        // LOREM and Needle occur only when case is ignored, and x not at all, so both the hit and
        // the miss are covered for the same runs.
        for (std::u32string const pattern : {U"needle", U"m d", U"r\nl", U"LOREM", U"Needle", U"x", U"dolor\nlorem n"}) {
            for (uint32_t flags : {REGEX_LITERAL, REGEX_LITERAL | REGEX_IGNORE_CASE}) {
                bool const ignore_case = flags & REGEX_IGNORE_CASE;
                SCOPED_TRACE(utf8(pattern) + " flags " + std::to_string(flags) + " runs " + std::to_string(longest));
                std::vector<SelectionRegion> const expected = naive_find_all(text, pattern, ignore_case);
                result<SelectionSet> all = findAll(*storage, pattern, flags, nullptr, nullptr);
                ASSERT_TRUE(all.ok());
                EXPECT_EQ(all.value().regions(), expected);
                // Point 95 is the blank just before the first needle, so the scan starts close to
                // a match and, depending on the runs, inside one of them.
                for (int64_t point : {int64_t(0), int64_t(95), int64_t(text.size() / 2)}) {
                    result<SelectionRegion> first = findFrom(*storage, pattern, flags, point, nullptr, nullptr);
                    ASSERT_TRUE(first.ok());
                    // Filtering the full list is enough here because none of these patterns can
                    // overlap itself, so a later starting point does not shift the matches after
                    // it.
                    auto const after = std::find_if(expected.begin(), expected.end(),
                                                    [point](SelectionRegion const& r) { return r.a >= point; });
                    EXPECT_EQ(first.value(), after == expected.end() ? SelectionRegion(-1, -1) : *after) << point;
                }
                // Regions that end inside runs and inside matches.
                for (SelectionRegion const region : {SelectionRegion(3, 700), SelectionRegion(95, 2004),
                                                     SelectionRegion(1000, static_cast<int64_t>(text.size()) - 7)}) {
                    // Searching the cut-out piece drops any match that crosses a region's edge.
                    // The last region ends at 5401, right after "ipsum", so the final "m d" at
                    // [5400, 5403) must not be reported.
                    std::vector<SelectionRegion> wanted = naive_find_all(
                        text.substr(static_cast<size_t>(region.a), static_cast<size_t>(region.size())), pattern,
                        ignore_case);
                    // Moves the positions from the piece back to the whole text.
                    for (SelectionRegion& r : wanted) r = {r.a + region.a, r.b + region.a};
                    result<SelectionSet> within = findAllWithin(*storage, pattern, flags, SelectionSet(region),
                                                                nullptr, nullptr);
                    ASSERT_TRUE(within.ok());
                    EXPECT_EQ(within.value().regions(), wanted) << region.a << " to " << region.b;
                }
            }
        }
    }
}

// Selects the search a row runs: findFrom, findAll or findAllWithin, in this order.
enum operation { from_point, all_of_it, within_regions };

TEST_F(token_storage_except, edge_cases) {
    struct row {
        char const* what;
        std::u32string text;
        operation op;
        std::u32string pattern;
        uint32_t flags;
        int64_t point;  // findFrom's point, or findAllWithin's one region [point, end)
        int64_t end;
        std::vector<SelectionRegion> expected;
    };
    // These two lengths lie on either side of the scan's limit. The result must not depend on the
    // path taken, so both rows expect a single match at 0 and none at 1, where the pattern would
    // overlap it.
    std::u32string const sixty_four(64, U'a');
    std::u32string const sixty_three(63, U'a');
    row const rows[] = {
        {"pairs of a never overlap", U"aaaa", all_of_it, U"aa", 0, 0, 0, {{0, 2}, {2, 4}}},
        {"sharp s is no double s", U"stra\u00DFe strasse", all_of_it, U"ss", REGEX_IGNORE_CASE, 0, 0, {{11, 13}}},
        {"capitals fold one to one", U"\u00C9t\u00E9 ETE", all_of_it, U"\u00E9T\u00C9", REGEX_IGNORE_CASE, 0, 0, {{0, 3}}},
        {"the Kelvin sign folds to k", U"\u212A k K", all_of_it, U"k", REGEX_IGNORE_CASE, 0, 0, {{0, 1}, {2, 3}, {4, 5}}},
        {"64 characters take the regex path", sixty_four + U"a", all_of_it, sixty_four, 0, 0, 0, {{0, 64}}},
        {"63 characters take the scan", sixty_three + U"a", all_of_it, sixty_three, 0, 0, 0, {{0, 63}}},
        {"an empty pattern is found at the point", U"abc", from_point, U"", 0, 2, 0, {{2, 2}}},
        {"^ after a letter waits for the next line", U"ab\nb", from_point, U"^b", 0, 1, 0, {{3, 4}}},
        {"^ after a newline matches at the point", U"a\nb", from_point, U"^b", 0, 2, 0, {{2, 3}}},
        {"\\b after an ASCII letter is no boundary", U"ab b", from_point, U"\\bb", 0, 1, 0, {{3, 4}}},
        {"\\b after a non-ASCII letter is no boundary", U"\u00E9b b", from_point, U"\\bb", 0, 1, 0, {{3, 4}}},
        {"\\b after a blank is a boundary", U"a b", from_point, U"\\bb", 0, 2, 0, {{2, 3}}},
        {"$ inside a line is no line end", U"abc\nab", within_regions, U"b$", 0, 0, 2, {}},
        {"$ before a newline is one", U"ab\nab", within_regions, U"b$", 0, 0, 2, {{1, 2}}},
        {"$ at the text end is one", U"xab", within_regions, U"b$", 0, 1, 3, {{2, 3}}},
        {"no match gives -1", U"abc", from_point, U"z", 0, 0, 0, {{-1, -1}}},
        {"a point past the end is clamped", U"abc", from_point, U"$", 0, 99, 0, {{3, 3}}},
        {"a point before the start is clamped", U"abc", from_point, U"a", 0, -4, 0, {{0, 1}}},
        {"regions outside the text are clamped", U"abab", within_regions, U"b", 0, -3, 50, {{1, 2}, {3, 4}}},
        {"literal metacharacters", U"a.b(c)", all_of_it, U".b(", REGEX_LITERAL, 0, 0, {{1, 4}}},
        {"literal, 64 characters", U"(" + sixty_four, all_of_it, U"(" + sixty_three, REGEX_LITERAL, 0, 0, {{0, 64}}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        std::mt19937 rng(1);
        // Runs of at most two characters, so even these small texts are spread over several
        // tokens.
        auto storage = storage_of(r.text, rng, 2);
        std::vector<SelectionRegion> got;
        if (r.op == from_point) {
            result<SelectionRegion> first = findFrom(*storage, r.pattern, r.flags, r.point, nullptr, nullptr);
            ASSERT_TRUE(first.ok()) << first.error().message;
            // The single result goes into a list, -1, -1 included, so one comparison serves all
            // three searches. A findAll or findAllWithin without matches gives an empty list
            // instead.
            got.push_back(first.value());
            EXPECT_EQ(first.value().xpos, -1.0);
        } else {
            result<SelectionSet> found = r.op == all_of_it
                                             ? findAll(*storage, r.pattern, r.flags, nullptr, nullptr)
                                             : findAllWithin(*storage, r.pattern, r.flags,
                                                             SelectionSet(SelectionRegion(r.point, r.end)), nullptr,
                                                             nullptr);
            ASSERT_TRUE(found.ok()) << found.error().message;
            got = found.value().regions();
        }
        EXPECT_EQ(got, r.expected);
    }
}

TEST_F(token_storage_except, formats_expand_on_the_regex_path_and_stay_as_written_when_literal) {
    std::mt19937 rng(2);
    auto storage = storage_of(U"abc", rng);
    std::u32string const format = U"[$1]";
    std::vector<std::u32string> texts;
    // Group 1 captured b, so [$1] becomes [b].
    result<SelectionSet> grouped = findAll(*storage, U"(b)", 0, &format, &texts);
    ASSERT_TRUE(grouped.ok());
    EXPECT_EQ(grouped.value().regions(), (std::vector<SelectionRegion>{{1, 2}}));
    EXPECT_EQ(texts, std::vector<std::u32string>{U"[b]"});

    texts.clear();
    // A literal search has no groups, and the format is handed out as it is, with $1 as two plain
    // characters.
    result<SelectionSet> literal = findAll(*storage, U"b", REGEX_LITERAL, &format, &texts);
    ASSERT_TRUE(literal.ok());
    EXPECT_EQ(literal.value().regions(), (std::vector<SelectionRegion>{{1, 2}}));
    EXPECT_EQ(texts, std::vector<std::u32string>{U"[$1]"});

    // The searches append to the output, so it is emptied between the checks.
    texts.clear();
    result<SelectionSet> within =
        findAllWithin(*storage, U"b", REGEX_LITERAL, SelectionSet(SelectionRegion(0, 3)), &format, &texts);
    ASSERT_TRUE(within.ok());
    EXPECT_EQ(texts, std::vector<std::u32string>{U"[$1]"});

    // A plain pattern with a format and an output takes the regex path.
    texts.clear();
    result<SelectionRegion> first = findFrom(*storage, U"c", 0, 0, &format, &texts);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value(), SelectionRegion(2, 3));
    // The text shows which path ran: the regex path replaces $1, here a group the pattern does not
    // have, with nothing, while the scan would have given [$1].
    EXPECT_EQ(texts, std::vector<std::u32string>{U"[]"});
}

TEST_F(token_storage_except, errors_name_the_operation_and_the_pattern_and_leave_the_output_alone) {
    std::mt19937 rng(4);
    std::u32string const text = std::u32string(60, U'a') + U"b";
    auto storage = storage_of(text, rng);
    std::u32string const format = U"x";
    // The group is never closed, so compiling the pattern fails before any text is searched.
    std::u32string const pattern = U"(ab";
    std::string const tail = " in regular expression (ab";
    std::vector<std::u32string> texts{U"before"};
    result<SelectionRegion> first = findFrom(*storage, pattern, 0, 0, &format, &texts);
    result<SelectionSet> all = findAll(*storage, pattern, 0, &format, &texts);
    result<SelectionSet> within =
        findAllWithin(*storage, pattern, 0, SelectionSet(SelectionRegion(0, 9)), &format, &texts);
    ASSERT_FALSE(first.ok());
    ASSERT_FALSE(all.ok());
    ASSERT_FALSE(within.ok());
    // Each error has to carry the name of the function that was called, even though all three fail
    // for the same reason.
    EXPECT_STREQ(first.error().location.function, "findFrom");
    EXPECT_STREQ(all.error().location.function, "findAll");
    EXPECT_STREQ(within.error().location.function, "findAllWithin");
    for (basic_error const* e : {&first.error(), &all.error(), &within.error()}) {
        EXPECT_STREQ(e->location.file, "src/tandril/text/token/token_storage_except");
        // Something must precede the tail, namely the description of the error. The check also
        // keeps the subtraction below from wrapping around for a short message.
        ASSERT_GT(e->message.size(), tail.size());
        EXPECT_EQ(e->message.substr(e->message.size() - tail.size()), tail);
    }
    // None of the three failed calls may add to the output or clear it.
    EXPECT_EQ(texts, std::vector<std::u32string>{U"before"});
}

TEST_F(token_storage_except, a_search_past_the_complexity_bound_fails_and_drops_what_it_found) {
    std::mt19937 rng(6);
    // The first line matches; the second backtracks past the library's bounds.
    std::u32string const text = U"ac\n" + std::u32string(60, U'a') + U"b";
    auto storage = storage_of(text, rng);
    std::u32string const format = U"x";
    std::vector<std::u32string> texts{U"before"};
    // By the time the second line fails, "ac" at [0, 2) has already matched. Its formatted text
    // must not reach the output, so a caller never sees part of a result.
    result<SelectionSet> all = findAll(*storage, U"(a|a|aa)*(a|aa)*(a|aa)*c", 0, &format, &texts);
    ASSERT_FALSE(all.ok());
    EXPECT_STREQ(all.error().location.function, "findAll");
    EXPECT_NE(all.error().message.find(" in regular expression (a|a|aa)*(a|aa)*(a|aa)*c"), std::string::npos);
    EXPECT_EQ(texts, std::vector<std::u32string>{U"before"});
    // The failed search must also leave the storage's text as it was.
    EXPECT_EQ(token_storage_check::text_of(*storage), text);
}

}  // namespace
