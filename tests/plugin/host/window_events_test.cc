// A window under the plug-in host's loader tells the runners of its
// commands and of its text sheets: a plug-in's rewrite of a window command
// is run in its place and announced after it ran, and a new, cloned,
// closed or dragged text sheet names its view, and a window the window list
// makes or closes, and its project's reads, saves and close, name the window;
// a console line goes to the runner of the console's Python version.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "app/window/history_entry/history_text_control.h"
#include "app/window/panels/console_panel.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "plugin/host/host_plugin_loader.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/python_version.h"
#include "tests/app/window/window_fixture.h"
#include "tests/plugin/host/fake_runners.h"

namespace {

using host_testing::noted_event;

// Window and view events as "id object".
using sent = std::vector<std::pair<uint32_t, uint32_t>>;

class window_events_threads : public window_test::window_fixture {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(runners.created) << runners.error;
        plugin_runner(1).online = 1;
        window = new_window_of(&list, &loader, addon_factory(&make_empty_addons), nullptr);
        drain();
    }
    // The window goes while the loader and the runners it tells still live.
    void TearDown() override {
        runners.answer = nullptr;
        if (window) {
            window->sheet_list()->clear();
            window = nullptr;
            drain();
        }
        plugin_runner(1).online = 0;
    }

    sent events_among(std::vector<uint32_t> const& ids) {
        sent result;
        for (noted_event const& e : runners.events(1))
            for (uint32_t id : ids)
                if (e.id == id) result.emplace_back(e.id, e.object);
        return result;
    }
    // The console lines runner `index` was given (event 6).
    std::vector<std::string> lines_run(uint64_t index) {
        std::vector<std::string> result;
        for (noted_event const& e : runners.events(index))
            if (e.id == 6) result.push_back(e.argument);
        return result;
    }
    uint32_t view_of(sheet* s) {
        auto* text = dynamic_cast<text_sheet*>(s);
        return text ? plugin_views().id_of(text->text_control()) : 0;
    }

    host_testing::fake_runners runners;
    host_plugin_loader loader;
};

TEST_F(window_events_threads, a_rewritten_window_command_runs_in_place_and_is_announced) {
    window->new_file(-1, 0);
    drain();
    ASSERT_EQ(window->sheet_list()->sheet_count(), 1u);
    runners.forget();
    // The first ask is rewritten to a new file; every later one is left.
    std::atomic<int> asked{0};
    runners.answer = [&](uint64_t, uint32_t id, binary_output_stream& out) {
        if (id != 34) return false;
        out << std::make_pair(std::string(asked++ == 0 ? "new_file" : ""), value());
        return true;
    };
    EXPECT_TRUE(window->run_command("close_file", value(), nullptr));
    drain();
    EXPECT_EQ(window->sheet_list()->sheet_count(), 2u) << "the rewrite ran instead of the close";
    uint32_t const window_id = plugin_window_ids().id_of(window.get());
    ASSERT_NE(window_id, 0u);
    uint32_t const made = view_of(window->active_sheet());
    ASSERT_NE(made, 0u);
    EXPECT_EQ(events_among({19, 34, 36}), (sent{{34, window_id}, {34, window_id}, {19, made}, {36, window_id}}));
}

TEST_F(window_events_threads, a_text_sheet_s_view_is_named_when_it_comes_is_cloned_and_goes) {
    runners.forget();
    window->new_file(-1, 0);
    drain();
    sheet* first = window->active_sheet();
    uint32_t const view = view_of(first);
    ASSERT_NE(view, 0u);
    EXPECT_EQ(events_among({19}), (sent{{19, view}}));

    runners.forget();
    ASSERT_TRUE(window->run_command("clone_file", value(), nullptr));
    drain();
    sheet* copy = window->active_sheet();
    ASSERT_NE(copy, first);
    uint32_t const copy_view = view_of(copy);
    ASSERT_NE(copy_view, 0u);
    ASSERT_NE(copy_view, view);
    EXPECT_EQ(events_among({19, 20}), (sent{{20, copy_view}}));

    runners.forget();
    window->close_active_sheet();
    drain();
    EXPECT_EQ(events_among({16, 17}), (sent{{16, copy_view}, {17, copy_view}}));
}

TEST_F(window_events_threads, the_window_list_s_new_and_closing_windows_name_the_window) {
    loader.on_new_window(window.get());
    uint32_t const window_id = plugin_window_ids().id_of(window.get());
    ASSERT_NE(window_id, 0u);
    loader.on_pre_close_window(window.get());
    EXPECT_EQ(events_among({31, 32}), (sent{{31, window_id}, {32, window_id}}));
}

TEST_F(window_events_threads, a_text_sheet_dragged_to_another_place_names_its_view_before_and_after) {
    sheet* text = window->new_file(-1, 0);
    sheet* page = window->new_html_sheet("page", "<p>x</p>", 0, -1);
    drain();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(page, nullptr);
    uint32_t const text_view = view_of(text);
    ASSERT_NE(text_view, 0u);
    sheet_list::group* group = window->sheet_list()->group_at(0);
    ASSERT_EQ(group->tab_count(), 2);
    group_data_source* tabs = group->data_source();
    ASSERT_NE(tabs, nullptr);
    struct drag {
        sheet* dragged;
        sent heard;
    } const drags[] = {
        {text, {{21, text_view}, {22, text_view}}},
        {page, {}},  // nothing for a sheet without a view
    };
    for (drag const& d : drags) {
        int64_t from = -1;
        ASSERT_TRUE(group->index_of(d.dragged, &from));
        int64_t const to = from == 0 ? 1 : 0;
        runners.forget();
        std::unique_ptr<internal_drag_drop_data> const data = tabs->create_tab_drag_data(int(from));
        ASSERT_NE(data, nullptr);
        tabs->tab_drag_row_moved(int(from));
        tabs->drop_tab(int(to), data.get());
        drain();
        EXPECT_EQ(events_among({21, 22}), d.heard) << d.dragged->name().str();
        int64_t now = -1;
        EXPECT_TRUE(group->index_of(d.dragged, &now));
        EXPECT_EQ(now, to);
    }
}

TEST_F(window_events_threads, a_window_s_project_events_name_the_window) {
    uint32_t const window_id = plugin_window_ids().register_object(window.get());
    ASSERT_NE(window_id, 0u);
    runners.forget();
    window->set_project_path(write("p.corvane-project", "{}"));
    ASSERT_TRUE(window->add_folder(folder.path(), false));
    window->close_project();
    EXPECT_EQ(events_among({26, 27, 28, 29, 30}),
              (sent{{27, window_id}, {28, window_id}, {29, window_id}, {30, window_id}, {26, window_id}}));
}

TEST_F(window_events_threads, a_console_line_runs_in_the_runner_of_the_console_s_version) {
    ASSERT_TRUE(window->show_panel("console", value()));
    ::console_panel* console = window->console_panel();
    ASSERT_NE(console, nullptr);
    ASSERT_NE(console->input(), nullptr);
    struct line {
        int version;
        char const* text;
        std::vector<std::string> heard;  // by the 3.14 runner
    } const lines[] = {
        {python_3_14, "x = 1", {"x = 1"}},
        {python_3_3, "y = 2", {}},  // its runner is not running here
        {python_3_14, "", {}},       // an empty line is echoed only
    };
    for (line const& l : lines) {
        runners.forget();
        console->set_python_version(l.version);
        console->input()->set_text(l.text);
        console->submit();
        drain();
        EXPECT_EQ(lines_run(1), l.heard) << l.text;
        EXPECT_EQ(lines_run(0), std::vector<std::string>{}) << l.text;
    }
}

}  // namespace
