// "reindent" through the control's table over the team-written demo syntax
// and its meta information: what its two flags choose, and that reindenting
// the whole buffer is a fixed point of its own output.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/syntax/preferences_files.h"
#include "tandril/text/control/tandril_text_control.h"

namespace {

// Builds a buffer with the demo syntax, its meta information and a control on top, so that
// "reindent" runs with real indentation rules. Indentation is set to tabs of width 4, which is why
// the expected texts contain "\t".
struct demo_control {
    explicit demo_control(std::string const& text) {
        init_core();
        store = files.make_store();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, store.get(), nullptr));
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, true);
        // Inserting the text is an edit too. Without clearing it, undo_groups would count it along
        // with the command's own group.
        buffer->clear_undo_stack();
        buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
        buffer->get_settings()->set("tab_size", value::make_int(4));
        buffer->get_settings()->set("smart_indent", value::make_bool(true));
        buffer->get_settings()->set("translate_tabs_to_spaces", value::make_bool(false));
        // Announces the three settings together, before the view and the control are made from the
        // buffer.
        buffer->get_settings()->notify_changed();
        view = buffer->create_view(&fonts, true);
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
    }

    void select(SelectionRegion region) { view->edit_selection() = SelectionSet(region); }
    void reindent(char const* args) { control->run_command("reindent", test_support::json(args), nullptr); }
    std::string text() const { return convert_utf32_to_utf8(u32substring(buffer->text())); }
    // Walks back through the history from index 0 to -1, -2 and so on until an entry has no
    // command name. With one group, index 0 has a name and -1 has none, so the count is 1.
    size_t undo_groups() const {
        size_t count = 0;
        while (!buffer->command_history(-static_cast<int32_t>(count), false).command.empty()) ++count;
        return count;
    }

    // The store and the loader are declared before the buffer, which is given bare pointers to
    // both. They are destroyed after it, so those pointers hold for the buffer's whole life.
    preferences_testing::preferences_files files;
    MockFontFactory fonts;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    SP<tandril_text_control> control;
};

}  // namespace

// In "{\nb\nc" the caret at 2 is on the line "b", so "c" keeps its place although it would be
// indented too. A flag that is not a boolean is ignored and the default stays: 0 still forces the
// tab, and "no" still means a single line.
TEST(reindent_command, its_flags_choose_the_lines_and_the_forced_tab) {
    struct row {
        char const* text;
        int64_t caret;
        char const* args;
        char const* expected;
    };
    // Worked out by hand from the demo's rules: "{" indents the line after it.
    row const rows[] = {
        // By default only the caret's line, and a line that gets no
        // indentation gets a tab.
        {"{\nb\nc", 2, "null", "{\n\tb\nc"},
        {"x\ny", 0, "null", "\tx\ny"},
        {"x\ny", 0, R"({"force_indent":false})", "x\ny"},
        {"x\ny", 0, R"({"force_indent":0})", "\tx\ny"},
        // Not single line: the whole text, and nothing forced.
        {"{\nb\nc\n}", 2, R"({"single_line":false})", "{\n\tb\n\tc\n}"},
        {"{\nb\nc\n}", 2, R"({"single_line":"no"})", "{\n\tb\nc\n}"},
    };
    for (row const& r : rows) {
        demo_control demo(r.text);
        demo.select(SelectionRegion(r.caret, r.caret));
        demo.reindent(r.args);
        EXPECT_EQ(demo.text(), r.expected) << testing::PrintToString(r.text) << " " << r.args;
        // A run that changes the text leaves exactly one step to undo, and one that changes
        // nothing leaves none, as with "x\ny" when the tab is not forced.
        EXPECT_EQ(demo.undo_groups(), demo.text() == r.text ? 0u : 1u) << r.args;
    }
}

// Runs the command twice on each text. The second run must change nothing, whatever the first made
// of the text, so no expected output has to be written down.
TEST(reindent_command, the_whole_buffer_reindented_is_a_fixed_point) {
    // Mixes tabs and spaces, a space before a tab included, so the first run often meets
    // indentation that it would not write itself.
    static char const* const indents[] = {"", "\t", "  ", "    ", " \t"};
    static char const* const bodies[] = {"{", "}", "a", "if (x)", "call(a,", "b)", "# (", "[", "]", "x {", "", "z) {"};
    std::vector<std::string> texts = {preferences_testing::read_fixture("folding.demo")};
    // An empty text would pass every check below, so a fixture that can't be read has to stop the
    // test here.
    ASSERT_FALSE(texts[0].empty()) << "fixture missing";
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(6120);
    for (int i = 0; i < 100; ++i) {
        std::string text;
        // Gives between 2 and 13 lines, since the remainder is 0 to 11.
        for (int line = 2 + static_cast<int>(random() % 12); line > 0; --line) {
            text += indents[random() % std::size(indents)];
            text += bodies[random() % std::size(bodies)];
            text += '\n';
        }
        texts.push_back(text);
    }
    for (std::string const& text : texts) {
        // The whole text is reached in two ways: with "single_line" false and only a caret at the
        // start, and with the default arguments and everything selected.
        for (char const* args : {R"({"single_line":false})", "null"}) {
            demo_control demo(text);
            bool const whole_selection = std::string(args) == "null";
            // Called again before the second run, because the first may have changed the buffer's
            // size and a selection of the old length would no longer cover the whole text.
            auto select_for_run = [&] {
                demo.select(whole_selection ? SelectionRegion(0, demo.buffer->size()) : SelectionRegion(0, 0));
            };
            select_for_run();
            demo.reindent(args);
            std::string const once = demo.text();
            size_t const groups = demo.undo_groups();
            select_for_run();
            demo.reindent(args);
            EXPECT_EQ(demo.text(), once) << testing::PrintToString(text) << " " << args;
            // Equal text is not enough: a second run that rewrote the lines with the same content
            // would still add a step to undo.
            EXPECT_EQ(demo.undo_groups(), groups) << "the second run left a group: " << testing::PrintToString(text);
        }
    }
}
