// "goto_definition" over the documents open in a window, in the Tern
// fixture language whose declarations are indexed: one definition opens
// at its place, several fill the quick panel (the active document's
// first), a kind narrows them, none is said on the status bar, and
// without a "symbol" the word at the caret is looked up.

#include "app/build/goto_definition_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"
#include "ui/commands/command.h"
#include "ui/filter/filter_source.h"

namespace {

using strings = std::vector<std::string>;
using test_support::json;

// The row and column (from 1) where `part` starts on the first line of
// `text` that begins with `line`.
std::string place_of(std::string const& text, std::string const& line, std::string const& part) {
    // The first line has no newline before it, hence the separate test. A line that is not found
    // gives npos + 1, which is 0, so the search starts at the top. `part` itself must occur at or
    // after the line.
    size_t start = text.compare(0, line.size(), line) == 0 ? 0 : text.find("\n" + line) + 1;
    size_t const at = text.find(part, start);
    size_t row = 1, line_start = 0;
    // For "area" on the "fn" line of `shapes`, the newlines at 15 and 26 give row 3 and a line
    // start of 27; the match at 30 is column 4, so the result is "3:4".
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') ++row, line_start = i + 1;
    }
    return std::to_string(row) + ":" + std::to_string(at - line_start + 1);
}

constexpr char shapes[] = "module geometry\ntype Point\nfn area(\ncall area(Point)\n";
// The two "area" lines differ in the blanks before the parenthesis, so that place_of can tell them
// apart by how the line begins.
constexpr char more[] = "fn perimeter(\nfn area(\nfn area  (\n";

class goto_definition_threads : public overlay_testing::overlay_window_fixture {
protected:
    void SetUp() override {
        overlay_window_fixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // before the fixture's members are used.
        if (IsSkipped()) return;
        // The fixture language, assigned to ".tern" files.
        for (auto const& [path, bytes] : tern_test::tern_package_files(true)) resources.touch(path, bytes);
        // At once, not after the reload delay.
        text->catalogue->rescan();
        text->meta_info->load();
        for (int i = 0; i < 4; ++i) drain();
        notification_manager()->set_status_callback([this](std::string const& t) { statuses.push_back(t); });
        // Made directly from the window rather than through an add-on, so the tests call run() on
        // it themselves.
        goto_definition.reset(make_goto_definition_command(window.get()));
    }
    void TearDown() override { goto_definition.reset(); }

    // The active sheet's file name and caret as "row:column" from 1.
    std::string caret() {
        // where() counts from 0, place_of from 1, so both numbers go up by one: "shapes.tern 2:3"
        // becomes "shapes.tern 3:4". Searching from the right keeps blanks or colons in the file
        // name out of the way.
        std::string const at = where();
        size_t const space = at.rfind(' ');
        size_t const colon = at.rfind(':');
        return at.substr(0, space) + " " + std::to_string(std::stoi(at.substr(space + 1)) + 1) + ":" +
               std::to_string(std::stoi(at.substr(colon + 1)) + 1);
    }
    strings offered() {
        auto* panel = find<quick_panel_overlay>("quick_panel");
        strings out;
        // A panel that exists but is not on show counts as offering nothing.
        if (!panel || !window->pane(0)->overlay_shown() || !panel->list()) return out;
        filter_source* source = panel->list()->source();
        for (int i = 0; i < source->entry_count(); ++i) out.push_back(source->entry_display_text(i).str());
        return out;
    }

    std::unique_ptr<command> goto_definition;
    strings statuses;
};

TEST_F(goto_definition_threads, one_definition_opens_several_are_offered_and_none_is_said) {
    text_sheet* first = open_text("shapes.tern", shapes);
    text_sheet* second = open_text("more.tern", more);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->buffer()->syntax_name(), substring("Tern")) << "the fixture language is assigned";
    std::string const shapes_path = first->display_path();
    std::string const more_path = second->display_path();
    window->focus_sheet(first);

    struct row {
        char const* args;
        std::string opened;  // "file row:column", or empty
        strings listed;
        std::string status;
    };
    // "area" has no definition of kind 2, so the kind alone turns three rows into a status
    // message. "call" begins a line of shapes.tern but defines nothing. A kind given as a string
    // still lets "Point" be found.
    row const rows[] = {
        {R"({"symbol": "perimeter"})", "more.tern " + place_of(more, "fn perimeter", "perimeter"), {}, ""},
        {R"({"symbol": "Point", "kind": 2})", "shapes.tern " + place_of(shapes, "type", "Point"), {}, ""},
        // The active document's first, then the others in text order.
        {R"({"symbol": "area"})",
         "",
         {shapes_path + ":" + place_of(shapes, "fn", "area"), more_path + ":" + place_of(more, "fn area(", "area"),
          more_path + ":" + place_of(more, "fn area  (", "area")},
         ""},
        {R"({"symbol": "area", "kind": 2})", "", {}, "No definition of area found"},
        {R"({"symbol": "call"})", "", {}, "No definition of call found"},
        {R"({"symbol": "Point", "kind": "2"})", "shapes.tern " + place_of(shapes, "type", "Point"), {}, ""},
    };
    for (row const& r : rows) {
        // Each row starts with shapes.tern active and its caret at the top, because the active
        // document decides the order of the list and an earlier row may have opened more.tern.
        window->focus_sheet(first);
        first->go_to(0, 0, false, false);
        drain();
        // Cleared after the drain, so that messages from the change of focus are not taken for the
        // command's.
        statuses.clear();
        goto_definition->run(json(r.args));
        drain();
        if (!r.opened.empty()) {
            EXPECT_EQ(caret(), r.opened) << r.args;
        }
        EXPECT_EQ(offered(), r.listed) << r.args;
        EXPECT_EQ(statuses, r.status.empty() ? strings{} : strings{r.status}) << r.args;
        // A panel left open would be read by the next row's offered().
        if (auto* panel = find<quick_panel_overlay>("quick_panel"); panel && window->pane(0)->overlay_shown())
            panel->hide();
        drain();
    }
}

TEST_F(goto_definition_threads, the_word_at_the_caret_is_looked_up_and_the_chosen_row_opens) {
    text_sheet* first = open_text("shapes.tern", shapes);
    text_sheet* second = open_text("more.tern", more);
    ASSERT_TRUE(first && second);
    window->focus_sheet(second);
    // Inside the last "area" of more.tern.
    second->go_to(2, 5, false, false);
    drain();
    // An empty value carries no "symbol", which makes the command take the word around the caret.
    goto_definition->run(value());
    drain();
    strings const listed = offered();
    ASSERT_EQ(listed.size(), 3u) << "more.tern's two, then shapes.tern's";
    // The list follows the text, not the caret: the first "area" of more.tern leads although the
    // caret is in the second.
    EXPECT_EQ(listed[0], second->display_path() + ":" + place_of(more, "fn area(", "area"));
    EXPECT_EQ(listed[2], first->display_path() + ":" + place_of(shapes, "fn", "area"));

    auto* panel = find<quick_panel_overlay>("quick_panel");
    ASSERT_NE(panel, nullptr);
    // The captions begin with the file's path, so typing part of a file name picks the row from
    // shapes.tern.
    panel->list()->input()->current_view()->buffer->insert(0, U"shapes", true, true);
    input_event enter;
    enter.kind = input_event_kind::key;
    enter.data.key = {1, key_codes::enter, 0};
    ASSERT_TRUE(panel->list()->pre_handle_input(enter));
    drain();
    // The chosen row moves the focus to the other document, as more.tern was active until now.
    EXPECT_EQ(caret(), "shapes.tern " + place_of(shapes, "fn", "area"));
}

}  // namespace
