// The tokenizer over the shapes a style sheet and a colour text take.

#include "html/css_token.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Every token as kind:text, dimensions as kind:text/unit, space-separated.
std::string tokens_of(std::string const& text) {
    std::ostringstream out;
    char const* p = text.data();
    char const* const end = p + text.size();
    // The loop ends on the css_end kind, not on p reaching end, so text that holds nothing but an
    // unclosed comment gives an empty string.
    for (;;) {
        css_token token;
        char const* next = next_css_token(p, end, &token);
        if (token.kind == css_end) break;
        // A token other than css_end must move the pointer forward; without this check a tokenizer
        // that stood still would loop here for ever. The returned text equals no expected string,
        // so the case fails.
        if (next <= p) return "no progress";
        out << token.kind << ":" << token.text;
        if (token.kind == css_dimension) out << "/" << token.unit;
        out << " ";
        p = next;
    }
    return out.str();
}

TEST(css_token, kinds_and_texts) {
    struct token_case {
        char const* text;
        char const* tokens;
    };
    // Kinds print as their numeric values, so renumbering them changes these strings. In "1e3 1e
    // 1e+2 1e-x" an e followed by digits, signed or not, belongs to the number (15), while a bare
    // e or e-x becomes the unit of a dimension (16).
    token_case const cases[] = {
        {"", ""},
        {"10px", "16:10/px "},
        {"10PX 10q", "16:10/PX 0:  16:10/q "},
        {"50% .5 1.", "17:50 0:  15:.5 0:  15:1 11:. "},
        {"1e3 1e 1e+2 1e-x", "15:1e3 0:  16:1/e 0:  15:1e+2 0:  16:1/e-x "},
        {"-moz-x --background -5", "14:-moz-x 0:  14:--background 0:  15:-5 "},
        {"- 5 +5 + 5 +x", "19:- 0:  15:5 0:  15:+5 0:  18:+ 0:  15:5 0:  1:+ 14:x "},
        {"#fff #123 #1a #main #-a #_b # x", "12:fff 0:  13:123 0:  13:1a 0:  12:main 0:  12:-a 0:  12:_b 0:  1:# 0:  14:x "},
        {"a/**/b", "14:a 14:b "},
        {"a /* c */ b", "14:a 0: /* c */  14:b "},
        {"a/b", "14:a 1:/ 14:b "},
        {"/* unclosed", ""},
        {"\"red\" \"open", "2:red 0:  2:open "},
        {"{}();:,*", "3:{ 4:} 5:( 6:) 7:; 8:: 9:, 10:* "},
        {"'x' !important @media >", "1:' 14:x 1:' 0:  1:! 14:important 0:  1:@ 14:media 0:  1:> "},
        {"-_x", "1:- 14:_x "},
        {"\xc3\xa9t\xc3\xa9 12\xc3\xa9", "14:\xc3\xa9t\xc3\xa9 0:  16:12/\xc3\xa9 "},
        {".5em -.5 +.5", "16:.5/em 0:  15:-.5 0:  15:+.5 "},
        {"\t\r\n x", "0:\t\r\n  14:x "},
    };
    for (auto const& c : cases) EXPECT_EQ(tokens_of(c.text), c.tokens) << c.text;
}

}  // namespace
