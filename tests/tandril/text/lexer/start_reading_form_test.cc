#include "tandril/text/lexer/start_reading_form.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/first_characters.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tests/support/onig_utf8_twin.h"

namespace {

std::string form_of(std::string const& pattern) {
    return convert_utf32_to_utf8(start_reading_form(convert_utf8_to_utf32(pattern)));
}

TEST(start_reading_form, drops_extended_spacing_and_spells_out_posix_brackets) {
    std::pair<char const*, char const*> const cases[] = {
        {"(?x) a  b # note\n | c", "ab|c"},
        {"(?x)[ #]\\ \\#(?#a b)x", "[ #]\\ \\#(?#a b)x"},
        {"(?x)(?#\\) #)x", "(?#\\) #)x"},  // an escaped ")" does not end a comment
        {"(?x)[]a ]b", "[]a ]b"},
        {"(?x)\ta\v\r\nb\f", "a\vb"},  // a vertical tab stays: the library matches it
        {"(?x)a(?-x) b", "(?x)a(?-x) b"},  // switched off again: not read
        {"a # b", "a # b"},                // not extended
        {"[_$[:alpha:]]", "[_$A-Za-z\\x{80}-\\x{10FFFF}]"},
        {"[[:digit:][:upper:]]x", "[0-9\\x{80}-\\x{10FFFF}A-Z\\x{80}-\\x{10FFFF}]x"},
        {"[^[:alpha:]]a", "[^[:alpha:]]a"},      // negated: as written
        {"[[:^alpha:]]a", "[[:^alpha:]]a"},      // negated bracket: as written
        {"[[:nope:]] [a]", "[[:nope:]] [a]"},    // unknown name: the rest as written
        {"[a[b]]", "[a[b]]"},
        {"\\[[:alpha:]]", "\\[[:alpha:]]"},      // a class of ":ahlp" after an escaped "["
    };
    for (auto const& [pattern, expected] : cases) EXPECT_EQ(form_of(pattern), expected) << pattern;
}

// The library in UTF-8 with the pattern as written is the oracle: at every
// start the set read from the form rules out, no attempt succeeds. The
// patterns are of the shapes grammars use, and each is read (not anywhere).
TEST(start_reading_form, no_attempt_succeeds_where_the_set_of_the_form_rules_out) {
    char const* const patterns[] = {
        "(?x) (?<!\\.|\\$) \\b (?: (await) | (break) ) \\b # keywords\n",
        "(?x)(?<!\\.|\\$)\\b(Array|Date|  Map)\\b(?!\\$)",
        "(?x) \\# [a-z]+ | \\x{20}+ [:;]",
        "(?<=[_$[:alnum:]])\\s*(/)(?![/*])",
        "([_$[:alpha:]][_$[:alnum:]]*)\\s*(?==>)",
        "(?i)[[:upper:]]x|[[:punct:]]",
        "[[:space:][:digit:]]+k",
        "[[:xdigit:]]{2}|[[:cntrl:][:blank:]]",
        "[[:word:]]-|[[:graph:]]=|[[:print:]]~",
        "(?#\\)x)y|(?#(\\\\)[[:digit:]]",  // an escaped ")" does not end a comment
        "(?x) \v = | \\#",
    };
    std::string const texts[] = {"a.await break$ Map x", "  #abc :  ;", "_x => y", "é9 Ü/ ", "0af\tk 12k",
                                 "\x01-Ab=c ~", "x\xCE\xB1 => Date(1)", "a \v= #"};
    for (char const* pattern : patterns) {
        result<onig_regex> regex = compile_onig_regex(pattern, 0);
        ASSERT_TRUE(regex.ok()) << pattern;
        first_character_set const& set = regex.value().holder->starts;
        EXPECT_FALSE(set.anywhere) << pattern;
        for (std::string const& text : texts) {
            std::u32string const characters = convert_utf8_to_utf32(text);
            for (size_t at = 0; at < characters.size(); ++at) {
                if (!set.may_begin_with(characters[at])) {
                    onig_twin::twin_result const attempt =
                        onig_twin::search_utf8_twin(std::string("\\G(?:") + pattern + ")", 256, &text,
                                                    static_cast<long>(at));
                    EXPECT_TRUE(attempt.compiled) << pattern;
                    EXPECT_FALSE(attempt.found) << pattern << " on \"" << text << "\" at " << at;
                }
            }
        }
    }
}

}  // namespace
