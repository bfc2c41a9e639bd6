// Inserting a snippet by its resource path: a known one at every caret
// with nothing erased, an unknown one not at all, and a body that does not
// parse reported with its path and reason.

#include "tandril/text/view/insert_named_snippet.h"

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/snippet_manager.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/completion_test_loader.h"

namespace {

// Runs insert_named_snippet with a path that is registered, one that is not, and one whose body is
// malformed, checking both the buffer text and the log. This helper wraps a body in a snippet
// file, which the test puts in a fake loader and announces to the manager before inserting. The
// body sits in CDATA, so it may hold markup characters but not the sequence that closes CDATA.
std::string snippet_file(std::string const& body) {
    return "<snippet><content><![CDATA[" + body + "]]></content><tabTrigger>t</tabTrigger></snippet>";
}

struct named_case {
    char const* name;
    char const* path;
    char const* expected_text;
    char const* expected_log;  // a line the shown error logs, or null for none
};

// With carets at 1 and 2 in "ab", the body "(${1:x})" expands to "(x)" at both, giving "a(x)b(x)".
// The broken body lacks the closing brace of its field, so the text must stay "ab".
named_case const named_cases[] = {
    {"known_path_at_every_caret", "Packages/Team/wrap.corvane-snippet", "a(x)b(x)", nullptr},
    {"unknown_path", "Packages/Team/missing.corvane-snippet", "ab", nullptr},
    {"body_that_does_not_parse", "Packages/Team/broken.corvane-snippet", "ab",
     "error: Error parsing content for snippet Packages/Team/broken.corvane-snippet: Missing brace"},
};

class insert_named : public testing::TestWithParam<named_case> {
protected:
    void SetUp() override {
        init_core();
        register_plist_keys();
        // Installed afresh for each case and destroyed in TearDown, so no notification state
        // passes from one case to the next.
        set_notification_manager(new NotificationManager(true));
    }
    void TearDown() override { destroy_notification_manager(); }
};

TEST_P(insert_named, inserts_reports_or_does_nothing) {
    named_case const& c = GetParam();
    // Created before the snippets are registered and inserted, so lines logged by either step are
    // captured.
    test_support::log_lines log;
    completion_test::loader resources;
    SnippetManager manager(&resources);
    for (auto const& [path, body] : {std::pair{"Packages/Team/wrap.corvane-snippet", "(${1:x})"},
                                     std::pair{"Packages/Team/broken.corvane-snippet", "${1:x"}}) {
        // The content goes into the loader before the manager hears of the path, so it is there
        // whenever the manager reads it.
        resources.files[path] = snippet_file(body);
        manager.added(path);
    }

    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    buffer->insert(0, U"ab", true, true);
    SP<TextBufferView> view = buffer->create_view(nullptr, true);
    view->edit_selection() = SelectionSet(std::vector<SelectionRegion>{{1, 1}, {2, 2}});
    insert_named_snippet(*view, manager, c.path, {}, nullptr);

    EXPECT_EQ(convert_utf32_to_utf8(buffer->text()), c.expected_text);
    if (c.expected_log) {
        EXPECT_TRUE(log.has(c.expected_log)) << testing::PrintToString(log.lines);
    } else {
        // An unregistered path is not reported: the call does nothing, silently.
        EXPECT_TRUE(log.containing("Error").empty()) << testing::PrintToString(log.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, insert_named, testing::ValuesIn(named_cases),
                         [](testing::TestParamInfo<named_case> const& info) { return info.param.name; });

}  // namespace
