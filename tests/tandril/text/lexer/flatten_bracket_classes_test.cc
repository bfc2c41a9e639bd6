/*
 * Checks the rewriting of nested and intersected regex bracket classes into flat lists of ranges.
 * Fixed tables compare the rewritten text and the helpers that find where a bracket ends. Other
 * tests compile patterns through the UTF-32 wrapper and compare its matches with expected results
 * or with the UTF-8 twin. The last test does so for random patterns, trying each one that compiles
 * on a set of single characters.
 */
#include "tandril/text/lexer/flatten_bracket_classes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tests/support/onig_utf8_twin.h"
#include "tests/support/property_iterations.h"

namespace {

// The rewriter works on UTF-32 while the tables are UTF-8, so the text is converted both ways. A
// pattern the rewriter leaves alone must come back unchanged through both conversions.
std::string flattened(std::string const& pattern) {
    return convert_utf32_to_utf8(flatten_bracket_classes(convert_utf8_to_utf32(pattern)));
}

// Whether the regex matches the one character, through the UTF-32 wrapper.
bool wrapper_matches(onig_regex const& regex, char32_t c) {
    // The text is exactly one character long, and the search range and the text bounds are the
    // same. A search that fails with an error also reads as no match here.
    std::u32string const text(1, c);
    onig_match match;
    result<bool> found = search_onig_regex(text.data(), text.data() + 1, text.data(), text.data() + 1, &match, regex);
    return found.ok() && found.value();
}

TEST(flatten_bracket_classes, nested_and_intersected_classes_become_range_lists) {
    // Each pair is a pattern and its expected text. "[a-z&&[^aeiou]]" is a-z without the vowels,
    // which leaves b-d, f-h, j-n, p-t and v-z as five hex ranges. In "[^a-z&&[^b-y]]" the outer
    // negation covers the whole intersection: a-z outside b-y is a and z, and the "^" stays in
    // front. An empty result such as "[a&&b]" is written as the negation of every code point.
    std::pair<char const*, char const*> const cases[] = {
        {"[a[^\\x{00}-\\x{7F}]]", "[\\x{61}\\x{80}-\\x{10FFFF}]"},
        {"-[a-c[x-z]]+", "-[\\x{61}-\\x{63}\\x{78}-\\x{7A}]+"},
        {"[a-z&&[^aeiou]]", "[\\x{62}-\\x{64}\\x{66}-\\x{68}\\x{6A}-\\x{6E}\\x{70}-\\x{74}\\x{76}-\\x{7A}]"},
        {"[^a-z&&[^b-y]]", "[^\\x{61}\\x{7A}]"},
        {"[\\w\\-[^\\x{0}-\\x{7F}]]", "[\\w\\x{2D}\\x{80}-\\x{10FFFF}]"},
        {"[^[:alpha:]\\p{Nd}[\\]\\t]]", "[^[:alpha:]\\p{Nd}\\x{9}\\x{5D}]"},
        {"[a&&b]", "[^\\x{0}-\\x{10FFFF}]"},
        {"[^[\\x{0}-\\x{10FFFF}]]", "[^\\x{0}-\\x{10FFFF}]"},
        {"[ä[é]]", "[\\x{E4}\\x{E9}]"},
        // No nesting, no intersection, or what the sets cannot be computed
        // for: as written.
        {"[a-z\\]]", "[a-z\\]]"},
        {"[\\w&&[^a]]", "[\\w&&[^a]]"},
        {"[a[\\w]]", "[a[\\w]]"},
        {"[a[\\101]][b[c]]", "[a[\\101]][\\x{62}-\\x{63}]"},
        {"\\[a[b[c]]\\]", "\\[a[\\x{62}-\\x{63}]\\]"},
        {"(?#[a[b]])[c[e]]", "(?#[a[b]])[\\x{63}\\x{65}]"},
        {"(?#\\)[a[b]])[c[e]]", "(?#\\)[a[b]])[\\x{63}\\x{65}]"},  // an escaped ")" does not end it
        {"(?x)[a[b]]", "(?x)[a[b]]"},
        {"[a[b]", "[a[b]"},
        {"[x&-&&\\x{0}&&x]", "[x&-&&\\x{0}&&x]"},
        // A "]" first in a class is a member.
        {"[]a[b]]", "[\\x{5D}\\x{61}-\\x{62}]"},
        {"[[^[^]]]]", "[\\x{5D}]"},
        {"[^]-a[b]]", "[^\\x{5D}-\\x{62}]"},
        {"[[^[^\\K]]\\b]", "[\\x{8}\\x{4B}]"},
    };
    // Nesting deeper than the reader goes is left to the library.
    std::string const deep = std::string(100000, '[') + "a" + std::string(100000, ']');
    EXPECT_EQ(flattened(deep), deep);
    for (auto const& [pattern, expected] : cases) EXPECT_EQ(flattened(pattern), expected) << pattern;
}

// "[:" opens a POSIX bracket only when its ":]" comes before the next "]";
// else the "[" opens a nested class, whose end the class's end follows.
// A bracket naming no class the library knows makes its "[" a member, and
// a control escape takes the character after it, "]" and "[" included.
TEST(flatten_bracket_classes, a_colon_bracket_closed_later_opens_a_nested_class) {
    // The result is the index just past the class. The inner "[:]" closes at 3, the ":" at 4 is a
    // member, and the "]" at 5 ends the outer class, giving 6.
    EXPECT_EQ(written_class_end(U"[[:]:]|", 0), 6u);
    EXPECT_EQ(written_class_end(U"[[:alpha:]]x", 0), 11u);
    // The result is the index of the ":" in the closing ":]". The escaped "]" at 4 does not stop
    // the scan, but the bare one at 2 in the next pattern does.
    EXPECT_EQ(posix_bracket_close(U"[:a\\]:]", 0), 5u);
    EXPECT_EQ(posix_bracket_close(U"[:]:]", 0), std::u32string::npos);
    // The last argument is the index of the closing ":". A "^" before the name is accepted, and
    // the whole name must be known: "alphas" fails although it begins with "alpha".
    EXPECT_TRUE(names_posix_class(U"[:^alpha:]", 0, 8));
    EXPECT_FALSE(names_posix_class(U"[:*::]", 0, 4));
    EXPECT_FALSE(names_posix_class(U"[:alphas:]", 0, 8));
    struct row {
        char const* pattern;
        char const* text;
    };
    // With a name the library does not know, "[:" is a member "[".
    for (row const& r : {row{"0|0[[:]:]|", ""}, row{"a[[:]:]|b", "a:"}, row{"a[[:]:]|b", "a]"},
                         row{"[;[:*::][*]]", "**]"}, row{"[;[:*::][*]]", ":"}, row{"[;[:*::][*]]", "[*]"},
                         row{"[x[:*::]y]", "y"}, row{"[x[:*::]y]", "x"},
                         // "\\c]" and "\\c[" are one character each.
                         row{"[\\c][&&]]", "3"}, row{"[\\c][&&]]", "]"}, row{"[\\c]x]", "x"},
                         row{"[\\c]x]", "\x1d"}, row{"a\\c[[b]", "a\x1b" "b"}, row{"a\\c[[b]", "ab"}}) {
        result<onig_regex> regex = compile_onig_regex(r.pattern, 0);
        ASSERT_TRUE(regex.ok()) << r.pattern;
        std::string const utf8 = r.text;
        // The rows carry no expected result: the twin's answer on the same pattern and text is the
        // expectation.
        onig_twin::twin_result const twin = onig_twin::search_utf8_twin(r.pattern, 256, &utf8, 0);
        std::u32string const text = convert_utf8_to_utf32(utf8);
        onig_match match;
        result<bool> found = search_onig_regex(text.data(), text.data() + text.size(), text.data(),
                                               text.data() + text.size(), &match, regex.value());
        ASSERT_TRUE(found.ok()) << r.pattern;
        EXPECT_EQ(found.value(), twin.found) << r.pattern << " on \"" << r.text << "\"";
    }
}

TEST(flatten_bracket_classes, a_negated_class_beside_a_member_matches_neither_outside_them) {
    result<onig_regex> regex = compile_onig_regex("[a[^\\x{00}-\\x{7F}]]", 0);
    ASSERT_TRUE(regex.ok());
    // "{" is U+007B and "b" is U+0062, both inside the negated range and neither the member "a".
    // "é" is U+00E9, above 7F, so the nested class admits it.
    EXPECT_FALSE(wrapper_matches(regex.value(), U'{'));
    EXPECT_FALSE(wrapper_matches(regex.value(), U'b'));
    EXPECT_TRUE(wrapper_matches(regex.value(), U'a'));
    EXPECT_TRUE(wrapper_matches(regex.value(), U'é'));
}

// Random classes of literals, ranges, nesting, negation and intersection,
// with class escapes at the top level now and then.
class class_maker {
public:
    // A fixed seed repeats the same patterns under the same standard library, so a failing pattern
    // comes up again.
    explicit class_maker(unsigned seed) : random(seed) {}

    // About one pattern in four ignores case, and about three in four may hold class escapes.
    std::string pattern() {
        std::string out = pick(4) == 0 ? "(?i)" : "";
        return out + make(0, pick(3) != 0);
    }

private:
    std::mt19937 random;

    // Gives 0 to n - 1. n must be at least 1, since n - 1 would wrap round for 0.
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); }

    std::string character() {
        // "-", "]", "[" and "\" are escaped, so that a random neighbour cannot turn them into a
        // range, a class end or a nested class. "^" and "&" stay bare, and make() escapes them
        // where their place would give them another meaning.
        static char const* const members[] = {"a", "b", "k", "z", "A", "K", "0", "9", "_", "{", "\\-", "\\]", "\\[",
                                              "\\\\", "\\t", "é", "ſ", "K", "\\x{7F}", "\\x{80}", "\\x{100}",
                                              "\\x{4E2D}", "\\x{1F600}", "\\x{10FFFF}", "\\x{0}", " ", "^", "&"};
        return members[pick(sizeof members / sizeof *members)];
    }

    // Builds one class and calls itself for nested ones. Depth 3 is the last level: it neither
    // intersects nor draws the nesting kind, which ends the recursion.
    std::string make(int depth, bool may_keep) {
        std::string out = pick(3) == 0 ? "[^" : "[";
        bool const intersect = depth < 3 && pick(3) == 0;
        int const operands = intersect ? 2 + static_cast<int>(pick(2)) : 1;
        for (int o = 0; o < operands; ++o) {
            if (o) out += "&&";
            int const members = 1 + static_cast<int>(pick(3));
            for (int m = 0; m < members; ++m) {
                unsigned const kind = pick(depth < 3 ? 4 : 3);
                // Escapes go only into a top-level class without "&&". In the other cases kind 0
                // falls to the last branch and adds a plain character.
                if (kind == 0 && may_keep && !intersect && depth == 0) {
                    static char const* const kept[] = {"\\w", "\\d", "\\s", "\\h", "\\W", "[:alpha:]", "\\p{L}"};
                    out += kept[pick(sizeof kept / sizeof *kept)];
                } else if (kind == 1) {
                    static char const* const ranges[] = {"a-z", "0-9", "A-Z", "\\x{0}-\\x{7F}", "\\x{80}-\\x{10FFFF}",
                                                         "b-y", "\\x{20}-\\x{7E}", "é-\\x{4E2D}"};
                    out += ranges[pick(sizeof ranges / sizeof *ranges)];
                } else if (kind == 3) {
                    out += make(depth + 1, false);
                } else {
                    std::string c = character();
                    // Right after "[" a bare "^" would negate the class instead of being a member.
                    if (out.back() == '[' && c == "^") c = "\\^";
                    // Two "&" in a row would read as an intersection, so the second is escaped.
                    if (c == "&" && out.back() == '&') c = "\\&";
                    out += c;
                }
            }
        }
        return out + "]";
    }
};

TEST(flatten_bracket_classes, the_flat_form_in_utf32_matches_as_the_original_in_utf8) {
    // Every code point below U+0180 is tried, then some higher ones, among them the Kelvin sign
    // U+212A, which folds to "k" when case is ignored, and the last code point.
    std::vector<char32_t> probes;
    for (char32_t c = 0; c < 0x180; ++c) probes.push_back(c);
    for (char32_t c : {0x212Au, 0x1E9Eu, 0x2000u, 0x4E2Du, 0xFFFFu, 0x1F600u, 0x10FFFFu}) probes.push_back(c);
    class_maker maker(89);
    int const cases = token_testing::property_iterations(150);
    for (int i = 0; i < cases; ++i) {
        std::string const pattern = maker.pattern();
        result<onig_regex> regex = compile_onig_regex(pattern, 0);
        onig_twin::twin_result const compiled = onig_twin::search_utf8_twin(pattern, 256, nullptr);
        // Both sides must agree on whether the pattern compiles. One that both refuse is skipped,
        // as there is no regex to search with.
        ASSERT_EQ(regex.ok(), compiled.compiled) << pattern << " " << flattened(pattern);
        if (!regex.ok()) continue;
        for (char32_t c : probes) {
            std::string const text = convert_utf32_to_utf8(std::u32string(1, c));
            onig_twin::twin_result const twin = onig_twin::search_utf8_twin(pattern, 256, &text);
            // The cast prints the code point as a number, in hex.
            ASSERT_EQ(wrapper_matches(regex.value(), c), twin.found)
                << pattern << " as " << flattened(pattern) << " at U+" << std::hex << static_cast<uint32_t>(c);
        }
    }
}

}  // namespace
