// "goto_definition" in a window whose project is indexed: the definitions
// in the open documents come first, then those the index holds for the
// project's other files, so an open document's unsaved text counts and
// its stale place in the index does not.

#include "app/build/goto_definition_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/sheet_kinds/text_sheet.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/build/definition_window_fixture.h"
#include "tests/support/json_values.h"
#include "ui/filter/filter_source.h"

namespace {

using strings = std::vector<std::string>;
using test_support::json;

// "helper" is defined here and in src/lib.tern; "Shape" is a function here
// and a type there.
constexpr char main_file[] = "module main\nfn helper(\nfn Shape(\ncall helper(x)\n";

class goto_definition_project_threads : public window_test::definition_window_fixture {
protected:
    goto_definition_project_threads() : definition_window_fixture(main_file) {}

    void SetUp() override {
        definition_window_fixture::SetUp();
        if (IsSkipped()) return;
        notification_manager()->set_status_callback([this](std::string const& t) { statuses.push_back(t); });
        make_project_window(true);
    }

    strings offered() {
        strings out;
        quick_panel_overlay* shown = panel();
        if (!shown) return out;
        filter_source* source = shown->list()->source();
        for (int i = 0; i < source->entry_count(); ++i) out.push_back(source->entry_display_text(i).str());
        return out;
    }
    void go(char const* args) {
        statuses.clear();
        ASSERT_TRUE(window->run_command("goto_definition", json(args), nullptr));
        for (int i = 0; i < 3; ++i) drain();
    }

    strings statuses;
};

TEST_F(goto_definition_project_threads, files_not_open_are_found_through_the_index) {
    ASSERT_TRUE(indexed(2));
    struct row {
        char const* args;
        std::string opened;  // "file row:column" from 0, or empty
        strings listed;
        std::string status;
    };
    // Places from 1 in the panel's captions, from 0 in the caret's.
    row const rows[] = {
        {R"({"symbol": "helper"})", "", {"main.tern:2:4", "src/lib.tern:2:4"}, ""},
        {R"({"symbol": "Shape"})", "", {"main.tern:3:4", "src/lib.tern:3:6"}, ""},
        {R"({"symbol": "Shape", "kind": 2})", "lib.tern 2:5", {}, ""},
        {R"({"symbol": "Shape", "kind": 3})", "main.tern 2:3", {}, ""},
        {R"({"symbol": "lib"})", "lib.tern 0:7", {}, ""},
        {R"({"symbol": "Shape", "kind": 300})", "", {}, "No definition of Shape found"},
        {R"({"symbol": "missing"})", "", {}, "No definition of missing found"},
    };
    for (row const& r : rows) {
        window->sheet_list()->clear();
        drain();
        go(r.args);
        if (!r.opened.empty()) {
            EXPECT_EQ(where(), r.opened) << r.args;
        }
        EXPECT_EQ(offered(), r.listed) << r.args;
        EXPECT_EQ(statuses, r.status.empty() ? strings{} : strings{r.status}) << r.args;
        window->pane(0)->hide_overlay();
        drain();
    }
}

TEST_F(goto_definition_project_threads, an_open_documents_unsaved_place_replaces_its_indexed_one) {
    ASSERT_TRUE(indexed(2));
    text_sheet* main_sheet = open_text(project + "/main.tern");
    ASSERT_NE(main_sheet, nullptr);
    main_sheet->buffer()->insert(0, U"// moved down\n", true, true);
    drain();

    go(R"({"symbol": "helper"})");
    EXPECT_EQ(offered(), (strings{main_sheet->display_path() + ":3:4", "src/lib.tern:2:4"}))
        << "the open document's place first, the index's place of it left out";

    // The index's row opens the file the window has not opened.
    ASSERT_NO_FATAL_FAILURE(choose(U"lib"));
    EXPECT_EQ(where(), "lib.tern 1:3");
    EXPECT_TRUE(main_sheet->buffer()->is_dirty()) << "the edited document is left as it was";
}

}  // namespace
