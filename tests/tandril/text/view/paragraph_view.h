#pragma once
// A view over a text in one of the team-written syntaxes under
// fixtures/paragraphs/ ("Para", a C-like language with comments and
// strings, and "Markup", tags only), with the caret or selection given in
// the text itself: "|" marks a caret, "«" and "»" a selection (the markers
// are taken out).

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace paragraph_testing {

inline std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
inline std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

inline std::string read_fixture(std::string const& name) {
    std::ifstream in(test_support::source_dir() + "/tests/tandril/text/view/fixtures/paragraphs/" + name,
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct paragraph_view {
    // `syntax` is "Para" or "Markup"; the markers "|", "«" and "»" are used
    // only when `marked`.
    explicit paragraph_view(std::string const& text, std::string const& syntax = "Para", bool marked = true) {
        init_core();
        register_plist_keys();
        for (char const* name : {"Para", "Markup"}) {
            files.files[std::string("Packages/Test/") + name + ".corvane-syntax"].bytes =
                read_fixture(std::string(name) + ".corvane-syntax");
        }
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        std::u32string plain;
        std::vector<int64_t> marks;
        for (char32_t c : u32(text)) {
            if (marked && (c == U'|' || c == U'«' || c == U'»')) {
                marks.push_back(static_cast<int64_t>(plain.size()));
                if (c == U'|') marks.push_back(static_cast<int64_t>(plain.size()));
            } else {
                plain += c;
            }
        }
        buffer->insert(0, plain, true, true);
        buffer->set_syntax(loader.get_syntax("Packages/Test/" + syntax + ".corvane-syntax"));
        view = buffer->create_view(&fonts, true);
        if (marks.empty()) marks = {0, 0};
        SelectionSet selection;
        for (size_t i = 0; i + 1 < marks.size(); i += 2) selection.add(SelectionRegion(marks[i], marks[i + 1]));
        view->edit_selection() = selection;
    }

    void set(char const* key, value v) {
        buffer->get_settings()->set(key, std::move(v));
        buffer->get_settings()->notify_changed();
    }

    std::string text() const { return utf8(buffer->text()); }
    std::string text_of(SelectionRegion region) const { return utf8(buffer->substr(region)); }
    // The selected texts joined by "|".
    std::string selected() const {
        std::string out;
        SelectionSet const& selection = view->selection();
        for (size_t i = 0; i < selection.size(); ++i) out += (i ? "|" : "") + text_of(selection[i]);
        return out;
    }

    test_support::memory_resource_loader files;
    MockFontFactory fonts;
    SyntaxLoader loader{&files};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

}  // namespace paragraph_testing
