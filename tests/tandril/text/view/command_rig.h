#pragma once
// One buffer with one view, for tests that show it in a text control, and
// the undo groups the commands left, newest last.

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace command_testing {

// The undo clock of every rig: tests move it to type slowly.
inline int64_t clock_ms = 0;
inline int64_t read_clock() { return clock_ms; }

// The buffer, on the rig's settings layer and dictionaries (if any), and its
// one view, the caret at the start.
struct command_rig {
    explicit command_rig(std::u32string const& text, DictionaryManager* dictionaries = nullptr) {
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(layer), &loader, nullptr, nullptr, dictionaries));
        buffer->insert(0, text, true, true);
        buffer->clear_undo_stack();
        buffer->set_undo_clock(read_clock);
        view = buffer->create_view(&fonts, false);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
        view->viewport_size = {400, 200};
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    }

    // A setting of the buffer's own layer, announced at once.
    void set_buffer_setting(char const* key, value v) {
        layer->set(key, std::move(v));
        layer->notify_changed();
    }

    std::string text() const { return convert_utf32_to_utf8(u32substring(buffer->substr({0, buffer->size()}))); }

    // The command strings of the undo history, oldest first.
    std::vector<std::string> undo_groups() const {
        std::vector<std::string> names;
        for (int32_t index = 0;; --index) {
            undo_command_record const record = buffer->command_history(index, false);
            if (record.command.empty()) break;
            names.insert(names.begin(), record.command);
        }
        return names;
    }

    SP<settings> layer{new settings};
    SyntaxLoader loader;
    fixed_font_factory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

}  // namespace command_testing
