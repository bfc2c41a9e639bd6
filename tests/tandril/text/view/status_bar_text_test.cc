// The status bar's text: plug-in texts in key order before the selection's
// description, with no dangling separator.

#include "tandril/text/view/status_bar_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tandril/text/view/selection_description.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::u32;

struct status_bar_fixture : ::testing::Test, buffer_fixture {
    status_bar_fixture() {
        buffer->insert(0, u32("one\ntwo\n"), true, false);
        view = buffer->create_view(&fonts, false);
    }
    fixed_font_factory fonts;
    SP<TextBufferView> view;
};

TEST_F(status_bar_fixture, texts_come_in_key_order_before_the_description) {
    struct row {
        std::vector<std::pair<std::string, std::string>> texts;  // in the order they are set
        bool described;                                          // a description follows
        std::string expected_texts;
    };
    std::vector<row> const rows = {
        {{}, true, ""},
        {{{"b", "second"}, {"a", "first"}}, true, "first, second, "},
        {{{"b", "second"}, {"a", "first"}}, false, "first, second"},
        {{{"x", "alone"}}, false, "alone"},
        {{}, false, ""},
    };
    for (row const& r : rows) {
        while (!view->status_texts().empty()) view->erase_status(view->status_texts().begin()->first);
        for (auto const& [key, text] : r.texts) view->set_status(key, text);
        // A lone caret is described only while line and column are shown.
        view->get_settings()->set("show_line_column", value(r.described ? "enabled" : "disabled"));
        view->get_settings()->notify_changed();
        std::string const description = selection_description(*view);
        ASSERT_EQ(description.empty(), !r.described);
        EXPECT_EQ(status_bar_text(*view), r.expected_texts + description);
    }
}

}  // namespace
