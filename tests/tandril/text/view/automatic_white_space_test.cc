// Indentation while typing, over a buffer with the team-written demo syntax
// and its meta information: the indentation a new line gets, how it is
// recomputed when a closing brace is typed on it, trimmed when the caret
// leaves it, and kept once the user has changed it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tests/tandril/text/syntax/preferences_files.h"

namespace {

std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

struct typing_view {
    typing_view() {
        init_core();
        store = files.make_store();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, store.get(), nullptr));
        buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
        view = buffer->create_view(&fonts, true);
        set("tab_size", value::make_int(4));
        set("auto_indent", value::make_bool(true));
        set("smart_indent", value::make_bool(true));
        set("translate_tabs_to_spaces", value::make_bool(false));
        set("trim_automatic_white_space", value::make_bool(true));
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    }

    void set(char const* key, value v) {
        buffer->get_settings()->set(key, std::move(v));
        buffer->get_settings()->notify_changed();
    }

    // Typing the text key by key.
    void type(std::string const& typed) {
        for (char32_t const key : u32(typed))
            insert(std::u32string(1, key));
    }

    // What inserting does at every caret: the text piece by piece up to each
    // newline, the new line's indentation, then the two passes.
    void insert(std::u32string const& text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t const newline = text.find(U'\n', start);
            size_t const end = newline == std::u32string::npos ? text.size() : newline + 1;
            std::u32string const piece = text.substr(start, end - start);
            start = end;
            buffer->begin_batched_shift();
            SelectionSet const before = view->selection();
            for (size_t i = before.size(); i-- > 0;) {
                SelectionRegion region = before[i];
                buffer->replace(region, piece, false);
            }
            buffer->end_batched_shift();
            carets_at_ends();
            if (piece.back() != U'\n')
                continue;
            std::vector<SelectionRegion> recorded;
            buffer->begin_batched_shift();
            SelectionSet const carets = view->selection();
            for (size_t i = carets.size(); i-- > 0;)
                indent_new_line(*view, carets[i].b, &recorded);
            buffer->end_batched_shift();
            add_automatic_regions(*view, recorded);
        }
        prune_automatic_white_space(*view);
        reindent_automatic_white_space(*view);
    }

    void carets_at_ends() {
        SelectionSet carets;
        for (SelectionRegion const& region : view->selection())
            carets.add(SelectionRegion(region.end(), region.end()));
        view->edit_selection() = carets;
    }

    void move_caret(int64_t point) {
        view->edit_selection() = SelectionSet(SelectionRegion(point, point));
        prune_automatic_white_space(*view);
        reindent_automatic_white_space(*view);
    }

    std::string text() const { return utf8(buffer->text()); }
    SelectionSet const& automatic() { return view->regions()[region_key_autows].regions; }

    preferences_testing::preferences_files files;
    MockFontFactory fonts;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

// Each expected text follows from the demo's rules by hand: a line that is
// "{" indents the next one by a tab, a leading "}" takes a level off,
// "if (...)" indents only the next line.
struct typing_case {
    char const* name;
    char const* typed;
    char const* expected;
};

typing_case const typing_cases[] = {
    {"brace_block", "{\nx\n}", "{\n\tx\n}"},
    {"plain_lines_keep_the_indentation", "{\na\nb\n", "{\n\ta\n\tb\n\t"},
    {"one_line_indent_after_if", "if (x)\ny\nz", "if (x)\n\ty\nz"},
    {"open_parenthesis", "call(a,\nb)\nc", "call(a,\n\tb)\nc"},
};

class typing_indentation : public testing::TestWithParam<typing_case> {};

TEST_P(typing_indentation, indents_as_the_lines_call_for) {
    typing_view v;
    v.type(GetParam().typed);
    EXPECT_EQ(v.text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(cases, typing_indentation, testing::ValuesIn(typing_cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(automatic_white_space, typing_at_two_carets_recomputes_both_lines) {
    typing_view v;
    v.buffer->insert(0, u32("\ta\n\tb"), true, true);
    SelectionSet carets;
    carets.add(SelectionRegion(2, 2));
    carets.add(SelectionRegion(5, 5));
    v.view->edit_selection() = carets;
    v.type("\n");
    EXPECT_EQ(v.text(), "\ta\n\t\n\tb\n\t");
    // Both regions sit on their own line's tab, though they were recorded
    // from the last caret to the first.
    ASSERT_EQ(v.automatic().size(), 2u);
    EXPECT_EQ(v.automatic()[0].begin(), 3);
    EXPECT_EQ(v.automatic()[1].begin(), 8);
    v.type("}");
    EXPECT_EQ(v.text(), "\ta\n}\n\tb\n}");
}

TEST(automatic_white_space, inserting_several_lines_at_once) {
    typing_view v;
    v.insert(U"{\nx\n");
    EXPECT_EQ(v.text(), "{\n\tx\n\t");
}

TEST(automatic_white_space, leaving_the_line_trims_it) {
    typing_view v;
    v.type("{\n");
    EXPECT_EQ(v.text(), "{\n\t");
    ASSERT_EQ(v.automatic().size(), 1u);
    v.move_caret(0);
    EXPECT_EQ(v.text(), "{\n");
    EXPECT_TRUE(v.automatic().empty());
}

TEST(automatic_white_space, leaving_without_trimming_keeps_the_text) {
    typing_view v;
    v.set("trim_automatic_white_space", value::make_bool(false));
    v.type("{\n");
    v.move_caret(0);
    EXPECT_EQ(v.text(), "{\n\t");
    EXPECT_TRUE(v.automatic().empty());
}

TEST(automatic_white_space, typing_over_it_keeps_it) {
    typing_view v;
    v.type("{\nx");
    v.move_caret(0);
    EXPECT_EQ(v.text(), "{\n\tx");
}

TEST(automatic_white_space, changed_white_space_is_not_recomputed) {
    typing_view v;
    v.type("{\n");
    // The user adds a space to the automatic tab: it is theirs now.
    v.type(" ");
    ASSERT_EQ(v.automatic().size(), 1u);
    EXPECT_LT(v.automatic()[0].xpos, 0);
    v.type("}");
    EXPECT_EQ(v.text(), "{\n\t }");
}

}  // namespace
