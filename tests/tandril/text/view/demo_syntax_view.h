#pragma once
// A buffer under the team-written demo syntax, with its meta information
// (unless asked without), and one view of it: where the indentation tests
// start. Each test sets the settings it is about.

#include <memory>
#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/tandril/text/syntax/preferences_files.h"

struct demo_syntax_view {
    explicit demo_syntax_view(std::u32string const& text = {}, bool with_store = true) {
        init_core();
        store = files.make_store();
        buffer = SP<TextBuffer>(
            new TextBuffer(SP<settings>(new settings), &loader, nullptr, with_store ? store.get() : nullptr, nullptr));
        if (!text.empty()) buffer->insert(0, text, true, true);
        buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
        view = buffer->create_view(&fonts, true);
    }

    void set(char const* key, value v) {
        buffer->get_settings()->set(key, std::move(v));
        buffer->get_settings()->notify_changed();
    }

    preferences_testing::preferences_files files;
    MockFontFactory fonts;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};
