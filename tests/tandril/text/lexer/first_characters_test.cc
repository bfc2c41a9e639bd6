/*
 * Checks two facts worked out from a pattern before any search: which characters a match may begin
 * with, and which characters must appear from its start on. Tables pin both for chosen patterns.
 * The random test and the interval test then compare the regex wrapper, which uses these facts to
 * skip starts, with a UTF-8 run of Oniguruma on the same pattern. Both sides are turned into
 * strings of spans, so one comparison covers failure, no match and every capture.
 */
#include "tandril/text/lexer/first_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tests/support/onig_utf8_twin.h"
#include "tests/support/property_iterations.h"

namespace {

// The ASCII characters the set allows, then "+" when it allows the others,
// or "anywhere".
std::string allowed(std::string const& pattern) {
    first_character_set const set = first_characters(convert_utf8_to_utf32(pattern));
    // Tested first, because the other members say nothing useful once a match may begin anywhere.
    if (set.anywhere) return "anywhere";
    std::string out;
    // Goes up through the character codes, so expected strings must be in ASCII order: "(?i)ab|-"
    // gives "-Aa+", with - before A before a. Control characters are added as they are, such as a
    // tab.
    for (char32_t c = 0; c < 128; ++c)
        if (set.ascii[c]) out += static_cast<char>(c);
    return set.above_ascii ? out + "+" : out;
}

TEST(first_characters, attempts_begin_with_what_the_first_consumed_piece_takes) {
    // The set may be too wide but must not be too narrow. "a?b*c" gives a, b and c because the
    // first two pieces can be skipped, while in "(?=q)r" only r is consumed.
    // "[^\x{0}-\x{60}b-\x{7F}]" removes every ASCII character except a, leaving "a+". In
    // "(?:a{0}|\t)\x{7A}" the a is listed although it is repeated zero times, and z joins it
    // because that branch consumes nothing.
    std::pair<char const*, char const*> const cases[] = {
        {"abc|d", "ad"},
        {"(?i)ab|-", "-Aa+"},
        {"(?<![-\\w])(?:x|y)z?", "xy"},
        {"(?=q)r", "r"},
        {"a?b*c", "abc"},
        {"\\bé", "+"},
        {"(?i)é", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+"},
        {"[^\\x{0}-\\x{60}b-\\x{7F}]", "a+"},
        {"[]a-c\\x{41}]", "A]abc"},
        {"\\h{0,2}\\.", ".0123456789ABCDEFabcdef+"},
        {"(?:a{0}|\\t)\\x{7A}", "\taz"},
        // May begin anywhere: empty matches, \G, back references, the
        // constructs not read.
        {"a*", "anywhere"},
        {"x|", "anywhere"},
        {"\\Gx", "anywhere"},
        {"(a)\\1", "anywhere"},
        {"\\1a", "anywhere"},
        {"[[:alpha:]]", "anywhere"},
        {"[a[b]]", "anywhere"},
        {"[^a&&b]", "anywhere"},
        // "&&" after a range's dash is the intersection, not the range's end.
        {"[^y&-&&x]", "anywhere"},
        {"(?x) a", "anywhere"},
        {"\\p{L}", "anywhere"},
        {"a{,", "anywhere"},
        {"(a", "anywhere"},
        {"(?<n>a)?\\g'n'", "anywhere"},
        {"(?<n>-)\\g<n>", "-"},
        {"\\g<n", "anywhere"},
        // A quantifier after a comment repeats the piece before it.
        {"a(?#(+)?", "anywhere"},
        {"a(?#x)*b", "anywhere"},
        {"a(?i)+b", "anywhere"},
    };
    for (auto const& [pattern, expected] : cases) EXPECT_EQ(allowed(pattern), expected) << pattern;
}

// The characters every match holds from its start on, or "none".
std::string required(std::string const& pattern) {
    // The comparison is exact, so the characters must come in ascending order and once each:
    // "define" adds d, e, f, i and n, with its second e dropped. An empty set is named so that it
    // stands out in a failure message.
    std::u32string const set = first_characters(convert_utf8_to_utf32(pattern)).required;
    return set.empty() ? "none" : convert_utf32_to_utf8(set);
}

TEST(first_characters, matches_need_what_every_way_through_consumes_or_looks_ahead_for) {
    // A character counts only if every branch needs it. In "a(b|cb)d" both branches hold b but one
    // lacks c, which gives "abd". A look-ahead adds its characters too, since they must follow the
    // start even though they are not consumed, whereas a look-behind adds none.
    std::pair<char const*, char const*> const cases[] = {
        {"a(b|cb)d", "abd"},
        {"x*y+z?", "y"},
        {"\\w+\\s*(?=\\()", "("},
        {"(?=a|ba)", "a"},
        {"[(]\\x{29}\\t", "\t()"},
        {"a{2,}b{0,3}", "a"},
        {"(?>ab)|(?<n>b)", "b"},
        {"^\\s*\\#\\s*(define)\\s+((?<id>[a-z]+))(\\(\\g<id>\\))?", "#defin"},
        {"(?<n>b)\\g<n>-", "-b"},
        // Nothing needed: negative and behind looks, classes of several
        // members, letters under folding (not the rest), what may be skipped.
        {"(?!a)b", "b"},
        {"(?<=a)b", "b"},
        {"[ab]|a", "none"},
        {"(?i)k-", "-"},
        {"(?i:s)", "none"},
        {"a|", "none"},
        {"(a)?", "none"},
        {"a+?", "none"},
        {"\\x{DF}", "none"},
        // Not read: needs nothing.
        {"(a)\\1", "none"},
        {"\\Ga", "none"},
        {"(?x) a", "none"},
        {"a(?#x)?", "none"},
    };
    for (auto const& [pattern, expected] : cases) EXPECT_EQ(required(pattern), expected) << pattern;
}

// Random patterns of the constructs the reader follows, and a few it
// refuses.
class pattern_maker {
public:
    explicit pattern_maker(unsigned seed) : random(seed) {}

    // n must be at least 1, or n - 1 would wrap round to the largest unsigned value.
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); }

    // One pattern in four is case-insensitive from its start; the rest fold only inside a (?i:
    // group.
    std::string pattern() { return (pick(4) ? "" : "(?i)") + alternation(0); }

    std::string text() {
        static char const* const characters[] = {"a", "b", "c", "A", "B", "s", "S", "k", "f", "-", ".", "_", "0",
                                                 "7", " ", "\t", "\n", "]", "ß", "ſ", "K", "é", "É", "ﬀ", "中"};
        std::string out;
        unsigned const length = pick(8);
        for (unsigned i = 0; i < length; ++i) out += characters[pick(sizeof characters / sizeof *characters)];
        return out;
    }

private:
    std::mt19937 random;

    template <size_t n>
    char const* one_of(char const* const (&choices)[n]) {
        return choices[pick(n)];
    }

    std::string alternation(int depth) {
        std::string out;
        // Two times in three there is a single branch; otherwise there are one to three. Every
        // extra branch tends to widen the set of first characters and shrink the set of required
        // ones, so too many would leave little to test.
        unsigned const count = 1 + (pick(3) == 0 ? pick(3) : 0);
        for (unsigned i = 0; i < count; ++i) {
            if (i) out += "|";
            unsigned const items = 1 + pick(3);
            for (unsigned k = 0; k < items; ++k) out += item(depth);
        }
        return out;
    }

    std::string item(int depth) {
        // The three empty entries out of fifteen leave one atom in five without a quantifier.
        // Repeating an entry is how these tables give it more weight.
        static char const* const quantifiers[] = {"", "", "", "*", "+", "?", "{2}", "{0,2}", "{,2}", "{1,}", "*?",
                                                  "++", "??", "{2,1}", "{1,0}"};
        return atom(depth) + one_of(quantifiers);
    }

    std::string atom(int depth) {
        static char const* const plain[] = {"a", "b", "A", "s", "k", "f", "ß", "é", "K", "-", ".", "\\.", "\\-",
                                            "\\]", "\\t", "\\n", "\\x{41}", "\\x{DF}", "_", " ", "0"};
        static char const* const escapes[] = {"\\w", "\\W", "\\d", "\\D", "\\s", "\\S", "\\h", "\\H", "\\b",
                                              "\\B", "\\A", "\\z", "\\Z", "\\K", "^", "$", "\\p{L}", "\\G",
                                              "\\g<n>"};
        static char const* const classes[] = {"[a-c]", "[^a]", "[\\w-]", "[ß]", "[\\x{80}-\\x{10FFFF}]", "[]a]",
                                              "[\\]x]", "[^\\s\\d]", "[A-Z_]", "[\\t-\\r]", "[[:alpha:]]",
                                              "[^-a-z]"};
        static char const* const groups[] = {"(", "(?:", "(?i:", "(?-i:", "(?=", "(?!", "(?<=", "(?<!", "(?>",
                                             "(?<n>"};
        unsigned const kind = pick(10);
        if (kind < 4) return one_of(plain);
        if (kind < 6) return one_of(escapes);
        // At depth 2 the draws that would open a group give a class instead, so groups nest at
        // most two deep and the recursion ends.
        if (kind < 8 || depth >= 2) return one_of(classes);
        std::string const open = one_of(groups);
        // Look-behinds take no quantified or variable pieces here.
        if (open[2] == '<' && open.size() == 4) return open + one_of(plain) + ")";
        return open + alternation(depth + 1) + ")";
    }
};

// Writes offsets in characters from the start of the text: a span from begin + 1 to begin + 3
// becomes "1 3 ". The result is compared with the string from onig_twin::describe, so the wording
// and the trailing spaces must match it exactly.
std::string wrapper_spans(result<bool> const& found, onig_match const& match, onig_regex const& regex,
                          char32_t const* begin) {
    if (!found.ok()) return "search failed";
    if (!found.value()) return "no match";
    std::string out;
    for (uint32_t g = 0; g < onig_regex_group_count(regex); ++g) {
        // A group that took no part in the match has a null begin, and no offset can be computed
        // from it.
        onig_span const span = onig_capture_span(match, g);
        if (!span.begin) out += "-1 -1 ";
        else out += std::to_string(span.begin - begin) + " " + std::to_string(span.end - begin) + " ";
    }
    return out;
}

// Oniguruma in UTF-8, with the pattern as written, is the oracle: no
// attempt it makes succeeds at a start the set rules out, and a search of a
// line through the wrapper, which passes over those starts, finds what the
// library finds.
TEST(first_characters, no_match_begins_where_the_set_rules_out) {
    pattern_maker maker(89);
    int const cases = token_testing::property_iterations(3000);
    // These count how often each kind of filter came into play, for the bounds at the end.
    int filtering = 0;
    int lacking = 0;
    for (int i = 0; i < cases; ++i) {
        std::string const pattern = maker.pattern();
        result<onig_regex> regex = compile_onig_regex(pattern, 0);
        // Patterns that do not compile have no sets to check, so they are passed over.
        if (!regex.ok()) continue;
        // Refers to data held by the compiled regex, so it is valid only while regex lives.
        first_character_set const& set = regex.value().holder->starts;
        if (!set.anywhere) ++filtering;
        for (int t = 0; t < 6; ++t) {
            std::string const text = maker.text();
            std::u32string const characters = convert_utf8_to_utf32(text);
            char32_t const* begin = characters.data();
            char32_t const* end = begin + characters.size();
            onig_match match;
            // The first two pointers bound where the match may start and run, the last two give
            // the whole line around it. Here they are the same.
            result<bool> const found = search_onig_regex_within(begin, end, begin, end, &match, regex.value());
            ASSERT_EQ(wrapper_spans(found, match, regex.value(), begin),
                      onig_twin::describe(onig_twin::search_utf8_twin(pattern, 256, &text)))
                << pattern << " on \"" << text << "\"";
            for (size_t at = 0; at <= characters.size(); ++at) {
                std::u32string_view const rest = std::u32string_view(characters).substr(at);
                // If a needed character is absent from the rest of the text, no match can start
                // here or later. With b required and the text "abc", the rest from 2 is "c", so
                // even an unanchored search from there must fail.
                bool const lacks_one = std::any_of(set.required.begin(), set.required.end(), [&](char32_t c) {
                    return rest.find(c) == std::u32string_view::npos;
                });
                if (lacks_one) {
                    ++lacking;
                    ASSERT_FALSE(onig_twin::search_utf8_twin(pattern, 256, &text, static_cast<long>(at)).found)
                        << pattern << " on \"" << text << "\" from " << at;
                }
                // There is no character to test at the end of the text. The check of required
                // characters comes before this line, so it still covers that last start.
                if (at == characters.size() || set.may_begin_with(characters[at])) continue;
                // \G ties the attempt to this start. The group is needed because in "\Ga|b" only
                // the first branch would be tied, and b could be found further on.
                onig_twin::twin_result const attempt =
                    onig_twin::search_utf8_twin("\\G(?:" + pattern + ")", 256, &text, static_cast<long>(at));
                ASSERT_FALSE(attempt.found) << pattern << " on \"" << text << "\" at " << at;
                // The wrapper must agree for an attempt at this one place, and must report no
                // match rather than an error.
                result<bool> const tried =
                    match_onig_regex_within(begin + at, end, begin, end, &match, regex.value());
                ASSERT_TRUE(tried.ok() && !tried.value()) << pattern << " on \"" << text << "\" at " << at;
            }
        }
    }
    // Guards against a test that checks nothing, for instance if every set became "anywhere". With
    // 3000 cases, more than 750 patterns must restrict their first character. The second count is
    // of starts, not patterns, so one pattern can add many to it.
    EXPECT_GT(filtering, cases / 4);
    EXPECT_GT(lacking, cases / 4);
}

// Every form of interval, alone, before a needed character, inside groups
// and look-aheads: searches and attempts within a line, which pass over
// starts and lines by the set, find what the library finds in UTF-8 from
// every start and up to every limit. The library reads an upper bound
// below the lower one as a possessive interval between the two, which may
// match nothing when either is zero.
TEST(first_characters, intervals_pass_over_only_what_the_library_cannot_match) {
    // The 21 intervals in 8 shapes make 168 patterns. Leading zeros are included because the
    // bounds must be read as numbers: "{1,00}" has the same bounds as "{1,0}".
    static char const* const intervals[] = {"{3,0}", "{3,1}", "{1,0}", "{1,00}", "{03,1}", "{2,1}+", "{3,0}?",
                                            "{2,1}?", "{,2}",  "{,0}",  "{0}",    "{00}",   "{0,0}",  "{0,2}",
                                            "{2}",    "{2,}",  "{0,}",  "{2,3}+", "{2,3}?", "{,}",    "{x}"};
    // Each pair is the text before and after the interval, so "(?=q" and ")-" around "{3,0}" give
    // "(?=q{3,0})-".
    static char const* const shapes[][2] = {{"q", ""},      {"q", "-"},    {"-q", ""},       {"(?:qr)", ""},
                                            {"(?=q", ")-"}, {"(?i)q", ""}, {"(?:q|-)", "r"}, {"[q]", "-"}};
    // The last entries spell out "{,}" and "{x}", so that a pattern in which they are plain
    // characters has something to match.
    static char const* const texts[] = {"", "q", "qq", "qqq-", "-", "q-", "qrqr-r", "xQq-", "q{,}-", "q{x}"};
    for (char const* interval : intervals) {
        for (auto const& [before, after] : shapes) {
            std::string const pattern = std::string(before) + interval + after;
            result<onig_regex> regex = compile_onig_regex(pattern, 0);
            // Unlike in the random test, a pattern that does not compile is a failure here, since
            // skipping it would hide an interval that was never tried.
            ASSERT_TRUE(regex.ok()) << pattern;
            for (std::string const text : texts) {
                std::u32string const characters = convert_utf8_to_utf32(text);
                char32_t const* begin = characters.data();
                char32_t const* end = begin + characters.size();
                // A text of four characters has limits 0 to 4 and, for each, starts from 0 up to
                // the limit, which makes 15 ranges, each run twice. Ranges where start equals
                // limit are kept because an empty match is still possible there.
                for (size_t limit = 0; limit <= characters.size(); ++limit) {
                    for (size_t start = 0; start <= limit; ++start) {
                        for (bool anchored : {false, true}) {
                            onig_match match;
                            // An attempt may match only at its start, while a search may move on
                            // to a later one. In both calls the whole line stays begin to end,
                            // even when the limit lies before its end.
                            result<bool> const found =
                                anchored ? match_onig_regex_within(begin + start, begin + limit, begin, end, &match,
                                                                   regex.value())
                                         : search_onig_regex_within(begin + start, begin + limit, begin, end, &match,
                                                                    regex.value());
                            ASSERT_EQ(wrapper_spans(found, match, regex.value(), begin),
                                      onig_twin::describe(onig_twin::search_utf8_twin_within(
                                          pattern, 256, text, static_cast<long>(start), static_cast<long>(limit),
                                          anchored)))
                                << pattern << " on \"" << text << "\" from " << start << " to " << limit
                                << (anchored ? " anchored" : "");
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
