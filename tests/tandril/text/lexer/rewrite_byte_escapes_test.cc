#include "tandril/text/lexer/rewrite_byte_escapes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tests/support/onig_utf8_twin.h"
#include "tests/support/property_iterations.h"

namespace {

unsigned const capture_groups = 256;

std::string utf8_of(char32_t c) { return convert_utf32_to_utf8(std::u32string(1, c)); }

// What the UTF-32 wrapper finds over the whole text, in the twin's terms.
onig_twin::twin_result search_utf32(onig_regex const& regex, std::string const& utf8) {
    std::u32string const text = convert_utf8_to_utf32(utf8);
    onig_match match;
    char32_t const* begin = text.data();
    result<bool> found = search_onig_regex(begin, begin + text.size(), begin, begin + text.size(), &match, regex);
    onig_twin::twin_result outcome;
    outcome.compiled = true;
    outcome.searched = found.ok();
    outcome.found = found.ok() && found.value();
    if (!outcome.found) return outcome;
    for (uint32_t group = 0; group < onig_regex_group_count(regex); ++group) {
        bool const matched = onig_capture_matched(match, group);
        outcome.spans.push_back(matched ? onig_capture_begin(match, group) - begin : -1);
        outcome.spans.push_back(matched ? onig_capture_end(match, group) - begin : -1);
    }
    return outcome;
}

struct escape_case {
    char const* pattern;
    std::vector<std::string> texts;  // besides every single character up to U+0100
};

// Each byte escape in and out of brackets beside its look-alikes: each
// compiles in UTF-32 and matches what the pattern as written matches in
// UTF-8, on those characters, their neighbours and the texts given.
TEST(rewrite_byte_escapes, every_form_matches_as_its_utf8_twin) {
    escape_case const cases[] = {
        {R"(\x20)", {}},
        {R"([\x20])", {}},
        {R"(\\x20)", {R"(\x20)", " "}},     // an escaped backslash, then "x20"
        {R"([\\x20])", {"\\", "x"}},
        {R"(\x9)", {}},
        {R"([\x9])", {}},
        {R"(\x9g)", {"\tg"}},
        {R"(\xg)", {std::string(1, '\0') + "g"}},  // \x before a non-digit is the zero byte
        {R"([\xg])", {}},
        {R"(a\x)", {"ax"}},                         // at the end it is the letter
        {R"(\x{20})", {}},
        {R"(\x7F\x7f)", {"\x7F\x7F"}},
        {R"(\0)", {}},
        {R"([\0])", {}},
        {R"(\07)", {}},
        {R"(\000)", {}},
        {R"(\0000)", {std::string(1, '\0') + "0"}},
        {R"([\0777])", {"7", "?"}},
        {R"(\040)", {}},
        {R"([\040])", {}},
        {R"(\101\102)", {"AB"}},
        {R"(\400)", {}},                            // above 0xFF: the low byte
        {R"(\12)", {"\n"}},                         // no group 12: octal
        {R"([\1])", {}},                            // in brackets always octal
        {R"([\8\9])", {"8", "9"}},
        {R"(\18)", {"\x01" "8"}},
        {R"(\81)", {"81"}},
        {R"((a)\1)", {"aa", "a\x01"}},              // a back reference
        {R"((a)\\1)", {"a\\1"}},
        {R"((a)\10)", {"a\b", "a\x01" "0"}},        // one group: octal 010
        {R"((a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\10)", {"abcdefghijj", "abcdefghij\b"}},
        {R"((?<n>a)(?'m'b)(c)(d)(e)(f)(g)(h)(i)(j)\10)", {"abcdefghijj", "abcdefghij\b"}},
        {R"((a)(b)(c)(d)(e)(f)(g)(h)(?:i)(j)\10)", {"abcdefghijj", "abcdefghij\b"}},
        {"(?x)(a)(b)(c)(d)(e)(f)(g)(h)(i) # (\n\\10", {"abcdefghi\b"}},  // no group in a comment
        {"(?x:(a)(b)(c)(d)(e)(f)(g)(h)(i))#(j)\n\\10", {"abcdefghi#j\nj"}},  // the mode ends with its group
        {R"((?#(\x20)(\x21)\x22)", {"!\""}},  // the comment ends at its first ")"
        {R"((a)?(?(1)\x20|\x21))", {"a ", "!"}},
        {R"((?<a\xb>\xb))", {}},                       // a name is read raw
        {R"((?'a\0'\0))", {}},
        {R"([\x00-\x1f])", {}},
        {R"([^\x00-\x1f])", {}},
        {R"([\x61-\x7a\x30])", {}},
        {R"([]\x20])", {"]"}},
        {R"([a[\x20]])", {}},
        {R"([[:alpha:]\x31])", {}},
        {R"(\x20{2})", {"  ", "   "}},
        {R"(\xc3\xa9)", {"\xC3\xA9"}},
        {R"([\xc3\xa9])", {}},
        {R"(\303\251+)", {"\xC3\xA9\xC3\xA9"}},
        {R"([\x7f-\xc3\xa9])", {}},
        {R"(\xf0\x9f\x98\x80)", {"\xF0\x9F\x98\x80"}},
        {R"(\c\x20)", {"\x18" "20"}},               // the control escape reads its operand raw
        {R"(\M-\C-a)", {}},
        {R"(\u0020\x21)", {" !"}},
    };
    std::vector<std::string> singles;
    for (char32_t c = 0; c <= 0x100; ++c) singles.push_back(utf8_of(c));
    singles.push_back(utf8_of(U'\U0001F600'));
    for (escape_case const& c : cases) {
        result<onig_regex> regex = compile_onig_regex(c.pattern, 0);
        ASSERT_TRUE(regex.ok()) << c.pattern << ": " << regex.error().message;
        ASSERT_TRUE(onig_twin::search_utf8_twin(c.pattern, capture_groups, nullptr).compiled) << c.pattern;
        std::vector<std::string> texts = singles;
        texts.insert(texts.end(), c.texts.begin(), c.texts.end());
        bool matched_any = false;
        for (std::string const& text : texts) {
            onig_twin::twin_result const twin = onig_twin::search_utf8_twin(c.pattern, capture_groups, &text);
            onig_twin::twin_result const ours = search_utf32(regex.value(), text);
            EXPECT_EQ(ours.found, twin.found) << c.pattern << " on " << text;
            EXPECT_EQ(ours.spans, twin.spans) << c.pattern << " on " << text;
            matched_any |= twin.found;
        }
        EXPECT_TRUE(matched_any) << c.pattern << " matched none of its texts";
    }
}

TEST(rewrite_byte_escapes, errors_are_reported_against_the_pattern_as_written) {
    for (std::string const pattern : {R"(\x20()", R"([\x20-\x10])", R"((a)\2\x20)", R"(\x20(?<n>a)\k<m>)", R"(\x20\p{Nope})",
                                      R"((?<\x20>a))", R"((?'a'b)\k'\x20')"}) {
        result<onig_regex> regex = compile_onig_regex(pattern, 0);
        onig_twin::twin_result const twin = onig_twin::search_utf8_twin(pattern, capture_groups, nullptr);
        ASSERT_FALSE(twin.compiled) << pattern;
        ASSERT_FALSE(regex.ok()) << pattern;
        EXPECT_EQ(regex.error().message, twin.error + " in regex " + pattern);
    }
}

// A byte of 0x80 or more that spells no character matches only invalid
// UTF-8, which UTF-32 text cannot hold: it is left for the library to refuse.
TEST(rewrite_byte_escapes, a_stray_high_byte_is_left_as_written) {
    for (std::string const pattern : {R"(\xff)", R"(a|\377)", R"([\x80-\xff])", R"(\xc3\xa9\xa9)", R"(\xc0\x80)"}) {
        EXPECT_EQ(rewrite_byte_escapes(pattern).find("\\x{80}"), std::string::npos) << pattern;
        EXPECT_FALSE(compile_onig_regex(pattern, 0).ok()) << pattern;
    }
}

// Random patterns of byte escapes in every spelling, in and out of brackets,
// with groups, back references and escaped backslashes: compiled in UTF-32
// after the rewrite and in UTF-8 as written, both compile or neither, and
// both find the same spans on random texts.
class pattern_maker {
public:
    explicit pattern_maker(uint32_t seed) : random(seed) {}

    std::string pattern() {
        groups = 0;
        std::string out;
        for (int n = 1 + pick(4); n > 0; --n) out += piece(2);
        return out;
    }

    std::string text() {
        static char32_t const alphabet[] = {0x00, 0x01, 0x08, 0x09, 0x0A, 0x1F, U' ', U'!', U'0', U'1', U'7',
                                            U'x', U'a', U'b', U'\\', 0x7F, 0xE9, 0xFF, 0x1F600};
        std::u32string text;
        for (int n = pick(10); n > 0; --n) text += alphabet[pick(std::size(alphabet))];
        return convert_utf32_to_utf8(text);
    }

private:
    int pick(size_t n) { return static_cast<int>(random() % n); }

    std::string piece(int depth) {
        std::string atom;
        switch (pick(depth > 0 ? 14 : 8)) {
        case 0: case 1: atom = byte_escape(pick(2) ? interesting_byte() : pick(0x80), false); break;
        case 2: atom = character_escapes(); break;
        case 3: atom = bracket(); break;
        case 4: atom = literal(); break;
        case 5: atom = groups > 0 ? "\\" + std::to_string(1 + pick(static_cast<size_t>(groups))) : "a"; break;
        case 6: atom = "\\" + std::to_string(groups + 1 + pick(30)); break;  // octal, a digit or an error
        case 7: atom = group_run(); break;
        case 8: atom = group(depth); break;
        case 9: atom = group(depth) + "|" + piece(depth - 1); break;
        case 10: {
            bool const angled = pick(2);
            ++groups;
            atom = (angled ? "(?<g" : "(?'g") + std::to_string(groups) + (angled ? ">" : "'") + piece(depth - 1) + ")";
            break;
        }
        case 11: atom = extended_group(depth); break;
        case 12:
            atom = groups > 0 ? "(?(" + std::to_string(1 + pick(static_cast<size_t>(groups))) + ")" +
                                    piece(depth - 1) + "|" + piece(depth - 1) + ")"
                              : "b";
            break;
        default: atom = "(?:" + piece(depth - 1) + piece(depth - 1) + ")"; break;
        }
        static char const* const quantifiers[] = {"", "", "", "?", "*", "+", "{2}", "{1,2}"};
        return atom + quantifiers[pick(std::size(quantifiers))];
    }

    std::string group(int depth) {
        ++groups;
        return "(" + piece(depth - 1) + ")";
    }

    // Enough groups for back references of two digits.
    std::string group_run() {
        std::string out;
        for (int n = 5 + pick(8); n > 0; --n, ++groups) out += "(" + byte_escape(interesting_byte(), false) + ")";
        return out;
    }

    // Extended mode, whose comments may hold what would open a group or a
    // bracket.
    std::string extended_group(int depth) {
        static char const* const comments[] = {"# (\n", "#[\\x20\n", "# \\\n", "#)\n", "#\\"};
        return "(?x:" + piece(depth - 1) + " " + comments[pick(std::size(comments))] + piece(depth - 1) + ")";
    }

    int interesting_byte() {
        static int const bytes[] = {0, 1, 8, 9, 10, 0x1F, 0x20, 0x21, 0x30, 0x31, 0x37, 0x61, 0x78, 0x7F};
        return bytes[pick(std::size(bytes))];
    }

    // One byte in one of its spellings. Octal without a leading zero is
    // written with three digits outside brackets, so it is never a back
    // reference to one of the few groups made here.
    std::string byte_escape(int value, bool in_brackets) {
        char text[16];
        switch (pick(5)) {
        case 0:
            if (value < 16 && !in_brackets) {  // kept apart from a following hex digit
                std::snprintf(text, sizeof text, "(?:\\x%X)", value);
                break;
            }
            [[fallthrough]];
        case 1: std::snprintf(text, sizeof text, pick(2) ? "\\x%02X" : "\\x%02x", value); break;
        case 2:
            if (value < 8 && !in_brackets) {
                std::snprintf(text, sizeof text, value == 0 && pick(2) ? "\\0" : "\\0%o", value);
                break;
            }
            [[fallthrough]];
        case 3: std::snprintf(text, sizeof text, "\\%03o", value); break;
        default:
            if (value >= 0100) std::snprintf(text, sizeof text, "\\%o", value);
            else std::snprintf(text, sizeof text, "\\0%02o", value);
            break;
        }
        return text;
    }

    // A multi-byte character written as its UTF-8 bytes.
    std::string character_escapes() {
        static char32_t const characters[] = {0xE9, 0xFF, 0x1F600};
        std::string out;
        for (char byte : utf8_of(characters[pick(std::size(characters))]))
            out += byte_escape(static_cast<unsigned char>(byte), false);
        return out;
    }

    std::string bracket() {
        std::string out = pick(3) ? "[" : "[^";
        for (int n = 1 + pick(3); n > 0; --n) {
            int const low = pick(2) ? interesting_byte() : pick(0x80);
            switch (pick(4)) {
            case 0: out += byte_escape(low, true) + "-" + byte_escape(low + pick(static_cast<size_t>(0x80 - low)), true); break;
            case 1: out += "a"; break;
            case 2: out += "\\\\1"; break;
            default: out += byte_escape(low, true); break;
            }
        }
        return out + "]";
    }

    std::string literal() {
        static char const* const literals[] = {"a", "b", "\xC3\xA9", " ", "\\\\1", "\\\\x20", "x20", "\\\\0"};
        return literals[pick(std::size(literals))];
    }

    std::mt19937 random;
    int groups = 0;
};

TEST(rewrite_byte_escapes, random_patterns_match_as_their_utf8_twins) {
    pattern_maker maker(52);
    int const rounds = token_testing::property_iterations(400);
    for (int round = 0; round < rounds; ++round) {
        std::string const pattern = maker.pattern();
        result<onig_regex> regex = compile_onig_regex(pattern, 0);
        onig_twin::twin_result const compiled = onig_twin::search_utf8_twin(pattern, capture_groups, nullptr);
        ASSERT_EQ(regex.ok(), compiled.compiled)
            << pattern << ": " << (regex.ok() ? compiled.error : regex.error().message);
        if (!regex.ok()) continue;
        for (int n = 0; n < 8; ++n) {
            std::string const text = maker.text();
            onig_twin::twin_result const twin = onig_twin::search_utf8_twin(pattern, capture_groups, &text);
            onig_twin::twin_result const ours = search_utf32(regex.value(), text);
            if (!twin.searched || !ours.searched) continue;  // the retry limit, which both may reach
            EXPECT_EQ(ours.found, twin.found) << pattern << " on " << text;
            EXPECT_EQ(ours.spans, twin.spans) << pattern << " on " << text;
        }
    }
}

}  // namespace
