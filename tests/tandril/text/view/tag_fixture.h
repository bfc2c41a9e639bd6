/*
 * Reads the markup syntax from the source tree, puts it into an in-memory resource loader under a
 * package path, and builds a buffer and view that use it. The XML variant is made by rewriting the
 * scope line of the same text, so both share one set of rules. The bytes must be stored before the
 * syntax loader is asked for the path.
 */
#pragma once
// A view over the team-written markup syntax of fixtures/tags/, under its
// own scope (text.html.tagdemo) or, with `xml`, the same rules under
// text.xml.tagdemo, where no element is void.

#include <fstream>
#include <sstream>
#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace tag_testing {

inline std::string tagdemo_syntax(bool xml) {
    std::ifstream in(test_support::source_dir() + "/tests/tandril/text/view/fixtures/tags/Tagdemo.corvane-syntax",
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    if (xml) {
        std::string const html = "scope: text.html.tagdemo";
        size_t const at = text.find(html);
        if (at != std::string::npos) text.replace(at, html.size(), "scope: text.xml.tagdemo");
    }
    return text;
}

struct tag_view {
    explicit tag_view(std::u32string const& text, bool xml = false) {
        init_core();
        char const* path = xml ? "Packages/Tagdemo/Tagdemo XML.corvane-syntax" : "Packages/Tagdemo/Tagdemo.corvane-syntax";
        files.files[path].bytes = tagdemo_syntax(xml);
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, u32substring(text), true, true);
        buffer->set_syntax(loader.get_syntax(path));
        view = buffer->create_view(&fonts, true);
    }

    std::u32string text() const { return buffer->text(); }

    // The order of these members matters. The loader holds the address of files, the buffer is
    // given that of the loader, and the view that of the fonts. Members are destroyed in reverse,
    // so the view and buffer handles go before the objects they were given.
    test_support::memory_resource_loader files;
    MockFontFactory fonts;
    SyntaxLoader loader{&files};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

}  // namespace tag_testing
