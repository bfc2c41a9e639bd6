// Each indentation operation over several lines is one undo step when it
// is called on its own (outside a command), so one undo takes all of it
// back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/indent_lines.h"
#include "tandril/text/view/reindent_lines.h"
#include "tests/tandril/text/syntax/preferences_files.h"

namespace {

// Runs indentation operations directly on a view, then calls undo once and expects the starting
// text back. Each case gets its own files, loader, buffer and view, so no undo history carries
// over. The operation is a function taking the view, which lets a case select the whole text first
// when it works on the selection.
struct undo_case {
    char const* name;
    char const* text;
    std::function<void(TextBufferView&)> run;
};

TEST(indentation_undo, one_undo_takes_a_whole_operation_back) {
    undo_case const cases[] = {
        {"reindent the whole text", "{\nfoo\nbar\n{\nbaz\n}\n}\n",
         [](TextBufferView& v) { reindent_lines(v, false, false); }},
        {"reindent selected lines", "{\nfoo\nbar\n}\n",
         [](TextBufferView& v) {
             v.edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
             reindent_lines(v, true, false);
         }},
        {"indent selected lines", "a\nb\nc\n",
         [](TextBufferView& v) {
             v.edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
             indent_lines(v, U"\t");
         }},
        {"unindent selected lines", "\ta\n    b\n\tc\n",
         [](TextBufferView& v) {
             v.edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
             unindent_lines(v);
         }},
    };
    init_core();
    for (undo_case const& c : cases) {
        preferences_testing::preferences_files files;
        std::unique_ptr<MetaInfoStore> store = files.make_store();
        SyntaxLoader loader(&files.loader);
        MockFontFactory fonts;
        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, store.get(), nullptr));
        std::u32string const before = convert_utf8_to_utf32(substring(c.text));
        buffer->insert(0, before, true, true);
        buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
        // Drops the steps left by the setup. Otherwise an operation that recorded no step could
        // make the undo below take back the initial insert instead.
        buffer->clear_undo_stack();
        SP<TextBufferView> view = buffer->create_view(&fonts, true);
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        c.run(*view);
        // Without a real change the comparison after the undo would pass for an operation that did
        // nothing.
        ASSERT_NE(buffer->text(), before) << c.name << " changed nothing";
        // Called once on purpose: if the operation had recorded one step per line, part of its
        // edits would remain and the text would differ.
        buffer->undo(view.get());
        EXPECT_EQ(convert_utf32_to_utf8(u32substring(buffer->text())), c.text) << c.name;
    }
}

}  // namespace
