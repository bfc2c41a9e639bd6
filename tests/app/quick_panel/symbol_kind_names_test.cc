// The names of symbol kinds, checked against rules that hold across the
// whole table (the value form spells the enumerator, the theme class is
// built from the value form, the letters spell "ktfanmvs") rather than
// against a copy of it, plus the values that are no kind at all.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "app/quick_panel/symbol_kind_names.h"

namespace {

std::string streamed(symbol_kind kind) {
    std::ostringstream out;
    out << kind;
    return out.str();
}

// Needs a non-empty text. The cast to unsigned char matters because toupper is undefined for most
// negative values.
std::string capitalised(std::string text) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

TEST(symbol_kind_names, every_kind_round_trips_through_its_value_form) {
    for (int n = 0; n <= last_symbol_kind; ++n) {
        symbol_kind const kind = static_cast<symbol_kind>(n);
        value const v = to_value(kind);
        ASSERT_EQ(v.kind(), vkSTRING) << n;
        std::string const name = v.as_string();
        EXPECT_FALSE(name.empty()) << n;
        // back starts at a kind other than the expected one, so a from_value that returned true
        // without writing would be caught.
        symbol_kind back = symbol_kind::snippet;
        if (kind == symbol_kind::snippet) back = symbol_kind::ambiguous;
        ASSERT_TRUE(from_value(v, &back)) << name;
        EXPECT_EQ(back, kind) << name;
        EXPECT_EQ(std::string(theme_class_from_symbol_kind(kind)), "kind_container kind_" + name);
        // The stream form names the enumerator, which only differs where the
        // value form is a C++ keyword.
        EXPECT_EQ(streamed(kind), "symbol_kind::" + (name == "namespace" ? name + "_" : name));
    }
}

TEST(symbol_kind_names, letters_and_default_names_belong_to_the_first_eight_kinds) {
    std::string letters;
    // Goes over every value of a byte, not just the named kinds, so that 0 and 9 to 255 are shown
    // to give neither letter nor name.
    for (int n = 0; n <= 255; ++n) {
        symbol_kind const kind = static_cast<symbol_kind>(n);
        char32_t const letter = letter_from_kind(kind);
        substring const name = default_name_for_kind(kind);
        if (n >= 1 && n <= 8) {
            ASSERT_NE(letter, 0u) << n;
            // Keeps the narrowing to char below from losing anything.
            EXPECT_LT(letter, 128u);
            letters += static_cast<char>(letter);
            EXPECT_EQ(name.str(), capitalised(to_value(kind).as_string()));
        } else {
            EXPECT_EQ(letter, 0u) << n;
            // A missing name is a pair of null pointers, which is stricter than being empty.
            EXPECT_EQ(name.begin, nullptr) << n;
            EXPECT_EQ(name.end, nullptr) << n;
        }
    }
    // The letters were gathered in ascending order, so this also fixes which kind has which: 1 is
    // k, 2 is t, 8 is s.
    EXPECT_EQ(letters, "ktfanmvs");
}

TEST(symbol_kind_names, a_colour_kind_has_a_class_but_no_badge) {
    // The kind is given by number, so moving bluish within the enumeration fails the test.
    symbol_kind const bluish = static_cast<symbol_kind>(14);
    EXPECT_STREQ(theme_class_from_symbol_kind(bluish), "kind_container kind_color_bluish");
    EXPECT_EQ(letter_from_kind(bluish), 0u);
    EXPECT_TRUE(default_name_for_kind(bluish).empty());
}

TEST(symbol_kind_names, values_that_are_no_kind_style_as_ambiguous_and_have_no_name) {
    for (int n : {0, 19, 200, 255}) {
        symbol_kind const kind = static_cast<symbol_kind>(n);
        EXPECT_STREQ(theme_class_from_symbol_kind(kind), "kind_container kind_ambiguous") << n;
        EXPECT_EQ(letter_from_kind(kind), 0u) << n;
        EXPECT_TRUE(default_name_for_kind(kind).empty()) << n;
    }
    // 0 is left out here, as it does have a value form: the round trip above starts at 0 and
    // demands a non-empty name. For the others to_value still gives a string, an empty one, rather
    // than a null value.
    for (int n : {19, 200, 255}) {
        value const v = to_value(static_cast<symbol_kind>(n));
        ASSERT_EQ(v.kind(), vkSTRING) << n;
        EXPECT_EQ(v.as_string(), "") << n;
        EXPECT_EQ(streamed(static_cast<symbol_kind>(n)), "") << n;
    }
}

TEST(symbol_kind_names, from_value_takes_only_exact_names) {
    struct case_ {
        value input;
        bool found;
        symbol_kind kind;
    };
    // The near misses differ from a real name by case, a trailing underscore or space, or the
    // type, down to an array holding a correct name. The refused rows expect markup, the value
    // kind starts with, and no accepted row does, so an untouched kind cannot pass for a read one.
    case_ const cases[] = {
        {value("keyword"), true, symbol_kind::keyword},
        {value("namespace"), true, symbol_kind::namespace_},
        {value("color_light"), true, symbol_kind::color_light},
        {value("Keyword"), false, symbol_kind::markup},
        {value("namespace_"), false, symbol_kind::markup},
        {value("keyword "), false, symbol_kind::markup},
        {value(""), false, symbol_kind::markup},
        {value::make_int(1), false, symbol_kind::markup},
        {value::make_bool(true), false, symbol_kind::markup},
        {value(), false, symbol_kind::markup},
        {value(value_array{value("keyword")}), false, symbol_kind::markup},
    };
    for (case_ const& c : cases) {
        symbol_kind kind = symbol_kind::markup;
        EXPECT_EQ(from_value(c.input, &kind), c.found);
        // A failed read leaves the kind as it was.
        EXPECT_EQ(kind, c.kind);
    }
}

}  // namespace
