// The buffer's find operations over its own text, and snippet field
// transforms rewriting with real replacement formats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/uregex/convert_conditional_format.h"
#include "tandril/text/uregex/regex_transforms.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::utf8;

// The text has "two" at 4..7 and at 14..17. Starting from 5 skips the first, so find_from has to
// answer with the second.
TEST(text_buffer_find, searches_the_buffer_text) {
    buffer_fixture f;
    f.buffer->insert(0, U"one two\nthree two", true, true);
    result<SelectionRegion> first = f.buffer->find_from(U"t(w)o", 0, 5, nullptr, nullptr);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value(), SelectionRegion(14, 17));

    // The format is expanded once for each match, with $1 standing for the captured "w".
    std::u32string const format = U"<$1>";
    std::vector<std::u32string> texts;
    result<SelectionSet> all = f.buffer->find_all(U"t(w)o", 0, &format, &texts);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value().regions(), (std::vector<SelectionRegion>{{4, 7}, {14, 17}}));
    EXPECT_EQ(texts, (std::vector<std::u32string>{U"<w>", U"<w>"}));

    // Limited to the second line, 8..17, so the match at 4..7 is left out; the upper-case pattern
    // matches only because of the flag.
    result<SelectionSet> within =
        f.buffer->find_all_within(U"TWO", REGEX_IGNORE_CASE, SelectionSet(SelectionRegion(8, 17)), nullptr, nullptr);
    ASSERT_TRUE(within.ok());
    EXPECT_EQ(within.value().regions(), std::vector<SelectionRegion>{SelectionRegion(14, 17)});

    // An unclosed group comes back as a failed result, and the text stays as it was.
    result<SelectionSet> bad = f.buffer->find_all(U"t(", 0, nullptr, nullptr);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(utf8(f.text()), "one two\nthree two");
}

// The source field is "bc" at 0..2 and its target the empty region at 5. Typing "b" at 2 extends
// the source to "bcb", and the target after " = " is rewritten: group 1 gives B, otherwise C,
// hence "BCB".
TEST(text_buffer_find, a_field_transform_rewrites_with_conditionals_and_every_match) {
    buffer_fixture f;
    f.buffer->insert(0, U"bc = ", true, true);
    // Asks for every match to be replaced; with only the first one replaced the result would not
    // be "BCB".
    std::u32string const options = U"g";
    result<uregex> regex = uregex::parse(std::u32string(U"(b)|(c)"), 0);
    ASSERT_TRUE(regex.ok());
    f.buffer->add_transform(SelectionRegion(0, 2), SelectionRegion(5, 5), regex.value(),
                            convert_conditional_format(U"(?1:B:C)"),
                            static_cast<int32_t>(transform_replace_flags(options)));
    f.buffer->insert(2, U"b", false, true);
    EXPECT_EQ(utf8(f.text()), "bcb = BCB");
}

}  // namespace
