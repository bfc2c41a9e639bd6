// Character references against Python's html.entities: every name that
// decodes to one code point, the exceptions of the engine's table, and the
// numeric forms.

#include "html/character_reference.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "core/utf_conversions.h"
#include "tests/support/oracle.h"

namespace {

using minihtml::decode_character_reference;

// The name with a terminating ';'.
char const* decode(memory_arena* arena, std::string const& name) {
    // A name needs something that ends it, so the callers can pass bare names as Python's list and
    // the case table hold them.
    std::string const text = name + ";";
    return decode_character_reference(arena, substring(text));
}

std::string utf8_of(int code_point) {
    // Four bytes for the longest UTF-8 form and one for the terminating zero, which the conversion
    // to a string relies on.
    char buffer[5];
    convert_codepoint_to_utf8(code_point, buffer);
    return buffer;
}

// Every name of the list without its ';' and the code point it gives, one
// "name hex" line each, or "name -" for a text of two code points.
char const* const list_script = R"(
import html.entities
seen = set()
for listed, text in sorted(html.entities.html5.items()):
    name = listed.rstrip(';')
    if name in seen:
        continue
    seen.add(name)
    print(name, '%x' % ord(text) if len(text) == 1 else '-')
)";

TEST(character_reference, every_single_code_point_name_decodes_as_pythons_list_says) {
    // Names for which the engine's table gives another code point than Python's list. They are
    // checked against these values instead, so a change to the table has to be repeated here.
    std::map<std::string, int> const replaced = {
        {"epsi", 0x03F5}, {"epsiv", 0x03B5},   {"varepsilon", 0x03B5}, {"phiv", 0x03C6},     {"varphi", 0x03C6},
        {"ohm", 0x2126},  {"angst", 0x212B},   {"OverBar", 0x00AF},    {"UnderBar", 0x0332}, {"race", 0x29DA},
    };
    // Names that Python's list has and the engine does not decode. They must stay null, and they
    // are not counted in the table's size.
    std::set<std::string> const absent = {"bsolhsub", "suphsol"};
    memory_arena arena;
    std::istringstream lines(test_support::run_python(list_script));
    std::string name, code;
    int decoded = 0, four_byte = 0;
    // The order of the checks matters. The exceptions come before the test for "-", because a
    // replaced name such as race has two code points in Python's list and one in the engine.
    while (lines >> name >> code) {
        char const* text = decode(&arena, name);
        if (absent.count(name)) {
            EXPECT_EQ(text, nullptr) << name;
            continue;
        }
        if (auto r = replaced.find(name); r != replaced.end()) {
            ASSERT_NE(text, nullptr) << name;
            EXPECT_EQ(std::string(text), utf8_of(r->second)) << name;
            // Replaced names are entries of the table as well, so they count towards its size.
            ++decoded;
            continue;
        }
        if (code == "-") {
            EXPECT_EQ(text, nullptr) << name << " has two code points";
            continue;
        }
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(std::string(text), utf8_of(std::stoi(code, nullptr, 16))) << name;
        ++decoded;
        if (std::string(text).size() == 4) ++four_byte;
    }
    // The exact count also catches a script that printed nothing: the loop would then not run, and
    // no other check in this test would fail.
    EXPECT_EQ(decoded, 2031) << "the table's size";
    EXPECT_EQ(four_byte, 133) << "the mathematical letters above U+FFFF end in the key's zero byte";
}

TEST(character_reference, named_and_numeric_cases) {
    memory_arena arena;
    struct reference_case {
        char const* name;
        char const* text;  // null: not a reference
    };
    // Names are matched by exact case, so Amp is unknown. Numbers stop at the first character that
    // is not a digit: #12ab is 12, a form feed. Leading zeros are fine up to six hex digits, but a
    // seventh is refused even where the value would be small. Zero, surrogates and values above
    // 0x10FFFF are refused, and decimal 1234567 is 0x12D687, already too large. Control characters
    // and U+FFFE are decoded as they stand.
    reference_case const cases[] = {
        {"amp", "&"},
        {"lt", "<"},
        {"gt", ">"},
        {"quot", "\""},
        {"apos", "'"},
        {"AMP", "&"},
        {"Amp", nullptr},
        {"nbsp", "\xc2\xa0"},
        {"copy", "\xc2\xa9"},
        {"", nullptr},
        {"#65", "A"},
        {"#x41", "A"},
        {"#0065", "A"},
        {"#x110000", nullptr},
        {"#0", nullptr},
        {"#xD800", nullptr},
        {"#xDFFF", nullptr},
        {"#x", nullptr},
        {"#", nullptr},
        {"#12345678", nullptr},
        {"#1234567", nullptr},
        {"#12ab", "\x0c"},
        {"#X41", nullptr},
        {"#x10FFFF", "\xf4\x8f\xbf\xbf"},
        {"#x1F600", "\xf0\x9f\x98\x80"},
        {"#x0000041", nullptr},
        {"#x000041", "A"},
        {"#1", "\x01"},
        {"#xFFFE", "\xef\xbf\xbe"},
    };
    for (auto const& c : cases) {
        char const* text = decode(&arena, c.name);
        if (!c.text) {
            EXPECT_EQ(text, nullptr) << c.name;
        } else {
            ASSERT_NE(text, nullptr) << c.name;
            EXPECT_STREQ(text, c.text) << c.name;
        }
    }
    EXPECT_EQ(decode_character_reference(&arena, substring(";")), nullptr) << "an empty name";
    EXPECT_STREQ(decode_character_reference(&arena, substring("amp ")), "&") << "a blank ends a name too";
}

// Unknown names, some of whose 24-bit keys meet a known one, decode to nothing.
TEST(character_reference, random_unknown_names_decode_to_nothing) {
    // Python's full list, including the names of two code points and those the engine leaves out,
    // so a random hit on any real name is skipped below.
    std::set<std::string> known;
    {
        std::istringstream lines(test_support::run_python(list_script));
        std::string name, code;
        while (lines >> name >> code) known.insert(name);
    }
    // If the script failed, the set would be empty and a real name drawn by chance would be
    // reported as an error.
    ASSERT_GT(known.size(), 2000u);
    // A fixed seed, so that each run tries the same names and a failure can be repeated.
    std::mt19937 random(71);
    char const letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    memory_arena arena;
    int tried = 0;
    while (tried < 200000) {
        std::string name;
        int const length = 1 + int(random() % 12);
        // The size of the array includes its terminating zero, which must not be drawn; that
        // leaves 62 letters and digits.
        for (int i = 0; i < length; ++i) name += letters[random() % (sizeof letters - 1)];
        // A known name is not counted as a try, so 200000 unknown draws are decoded in full. Short
        // names can come up more than once.
        if (known.count(name)) continue;
        ++tried;
        ASSERT_EQ(decode(&arena, name), nullptr) << name;
    }
}

}  // namespace
