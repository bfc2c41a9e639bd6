// Point classes and word regions at the positions where the rules are easy
// to get wrong, including angle brackets in and outside source code.

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/point_search.h"
#include "tests/tandril/text/syntax/preferences_files.h"

namespace {

using namespace point_class;

// A test asks view_of for a view of its text, and the buffer behind the newest one stays in the
// member so that the test can reach it too. The loader is declared before the buffer, and is
// therefore destroyed after the buffer that was given its address.
struct point_class_cases : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    // The sub-word separators go into the settings layer before the buffer is built on it. Calling
    // this again replaces the member buffer, so use buffer only for the view made last.
    SP<TextBufferView> view_of(std::u32string const& text, char const* sub_separators = "") {
        SP<settings> layer(new settings);
        layer->set("sub_word_separators", value(sub_separators));
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(layer), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, true);
        return buffer->create_view(nullptr, true);
    }
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
};

// A bit named in neither mask is not checked, so a row pins down just the classes its position is
// about.
struct class_case {
    std::u32string text;
    char const* sub_separators;
    int64_t point;
    uint32_t present;  // every one of these bits is set
    uint32_t absent;   // none of these is
};

TEST_F(point_class_cases, bits_at_telling_positions) {
    // Points lie between characters. In "HTMLParser" point 4 lies between L and P, so the last
    // capital of the run begins the next sub-word, while point 3 lies inside the run and has no
    // boundary. In "f(x)" the points on both sides of "(" count as open_bracket, but in "f()"
    // point 2 touches a bracket of each kind and gets neither class.
    class_case const cases[] = {
        {U"foo", "", 0, word_begin | punct_end | sub_word_begin | line_begin, word_end | line_end},
        {U"foo", "", 3, word_end | punct_begin | sub_word_end | line_end, word_begin | line_begin},
        {U"fooBar", "", 3, sub_word_begin | sub_word_end | inside_word, word_begin | word_end},
        {U"foo_bar", "_", 3, sub_word_end, sub_word_begin},
        {U"foo_bar", "_", 4, sub_word_begin, sub_word_end},
        {U"AB1", "", 2, sub_word_begin | sub_word_end, 0},
        {U"HTMLParser", "", 4, sub_word_begin | sub_word_end, 0},
        {U"HTMLParser", "", 3, 0, sub_word_begin | sub_word_end},
        {U"f(x)", "", 1, open_bracket, close_bracket},
        {U"f(x)", "", 2, open_bracket, close_bracket},
        {U"f(x)", "", 3, close_bracket, open_bracket},
        {U"f(x)", "", 4, close_bracket, open_bracket},
        {U"f()", "", 2, 0, open_bracket | close_bracket},
        {U"a, b", "", 1, close_bracket, open_bracket},
        {U"a, b", "", 2, punct_end | punct_to_space, open_bracket},
        {U"a\n\nb", "", 2, line_begin | line_end | empty_line, word_begin},
    };
    for (class_case const& c : cases) {
        SP<TextBufferView> view = view_of(c.text, c.sub_separators);
        uint32_t const classes = classify_point(*view, c.point);
        std::string const where = convert_utf32_to_utf8(u32substring(c.text)) + " at " + std::to_string(c.point);
        // Comparing with the whole mask demands that every wanted bit is set; a plain test for
        // non-zero would pass with just one of them.
        EXPECT_EQ(classes & c.present, c.present) << where << " has " << classes;
        EXPECT_EQ(classes & c.absent, 0u) << where << " has " << classes;
    }
}

// Word and punctuation classes would give away the shape of a hidden text. The loop includes the
// point at the very end, which is a valid caret position. The jump must land on 11, the newline's
// position after "secret word", and not stop at the space at 6.
TEST_F(point_class_cases, password_mode_keeps_only_the_line_classes) {
    SP<TextBufferView> view = view_of(U"secret word\n");
    view->get_settings()->set("password", value::make_bool(true));
    for (int64_t p = 0; p <= buffer->size(); ++p)
        EXPECT_EQ(classify_point(*view, p) & ~(line_begin | line_end | empty_line), 0u) << p;
    // So moving by words jumps from the line start to its end.
    EXPECT_EQ(find_class(*view, 0, true, word_classes), 11);
}

// The point may touch the word at either edge: in "one two" both 4 and 5 give 4 to 7, and in
// "end." point 3 gives the word before the full stop. A run of punctuation counts as a word of its
// own, as in 2 to 5 for the three dots, and an empty line gives an empty region.
TEST_F(point_class_cases, word_regions) {
    struct word_case {
        std::u32string text;
        int64_t point;
        SelectionRegion word;
    } const cases[] = {
        {U"a\n\nb", 2, {2, 2}},
        {U"one two", 5, {4, 7}},
        {U"one two", 4, {4, 7}},
        {U"end.", 3, {0, 3}},
        {U"x ... y", 3, {2, 5}},
    };
    for (word_case const& c : cases) {
        SP<TextBufferView> view = view_of(c.text);
        SelectionRegion const got = word_from_point(*view, c.point);
        EXPECT_EQ(std::make_pair(got.a, got.b), std::make_pair(c.word.a, c.word.b))
            << convert_utf32_to_utf8(u32substring(c.text)) << " at " << c.point;
    }
    // word_at_point_if_inside is stricter than word_from_point. Point 3 touches the end of "one"
    // without being inside it, so the answer is the empty region 3 to 3.
    SP<TextBufferView> view = view_of(U"one two");
    SelectionRegion const inside = word_at_point_if_inside(*view, 5);
    EXPECT_EQ(std::make_pair(inside.a, inside.b), std::make_pair(int64_t(4), int64_t(7)));
    SelectionRegion const between = word_at_point_if_inside(*view, 3);
    EXPECT_EQ(std::make_pair(between.a, between.b), std::make_pair(int64_t(3), int64_t(3)));
}

// Outside source code angle brackets pair like brackets; in it they do not.
TEST_F(point_class_cases, angle_brackets_only_outside_source) {
    // Point 1 lies just before "<" and point 4 just after ">", the outer sides, where a bracket
    // pair would show its classes.
    SP<TextBufferView> plain = view_of(U"x<y>z");
    EXPECT_TRUE(classify_point(*plain, 1) & open_bracket);
    EXPECT_TRUE(classify_point(*plain, 4) & close_bracket);

    // The files, the store and the loader are locals declared before the source buffer, so they
    // are destroyed after it. The buffer is given plain pointers to two of them and must not
    // outlive them.
    preferences_testing::preferences_files files;
    auto store = files.make_store();
    SyntaxLoader demo_loader(&files.loader);
    SP<TextBuffer> source(new TextBuffer(SP<settings>(new settings), &demo_loader, nullptr, store.get(), nullptr));
    source->insert(0, U"x<y>z", true, true);
    source->set_syntax(demo_loader.get_syntax(preferences_testing::demo_syntax_path));
    // This shows that the syntax really took hold at the bracket. If it had not, the checks below
    // would report a bracket error where the cause is a scope that is not source code.
    ASSERT_TRUE(source->scope_name_at(1)->text().begins_with(substring("source.")));
    SP<TextBufferView> code = source->create_view(nullptr, true);
    EXPECT_FALSE(classify_point(*code, 1) & open_bracket);
    EXPECT_FALSE(classify_point(*code, 4) & close_bracket);
}

}  // namespace
