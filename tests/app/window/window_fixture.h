#pragma once
// An editor window over the catalogue's fixture packages, with the
// recording window list and plug-in loader, and files in a temporary folder.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tests/app/window/window_services_fixture.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace window_test {

class window_fixture : public ::testing::Test, public window_services_fixture {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
    // What a test left unsaved goes without a prompt, which the window's own
    // silent close would refuse.
    ~window_fixture() override {
        for (SP<edit_window> const& w : others) w->sheet_list()->clear();
        others.clear();
        if (window) {
            window->sheet_list()->clear();
            window = nullptr;
            drain();
        }
    }

    void make_window() { window = new_window(); }

    // Runs what the main queue holds now and what that posts.
    static void drain() {
        for (int round = 0; round < 4; ++round) {
            bool ran = false;
            px_run_on_main_thread([&ran] { ran = true; }, 0);
            ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
        }
    }

    std::string write(std::string const& name, std::string const& bytes) {
        std::string const path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string read_back(std::string const& name) const {
        std::ifstream in(folder.path() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Written into the folder, opened in the active group and loaded.
    text_sheet* open_text(std::string const& name, std::string const& bytes) {
        auto* s = dynamic_cast<text_sheet*>(window->open_file(write(name, bytes), -1, 0));
        EXPECT_TRUE(s && run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        return s;
    }

    // The active sheet's name and its caret as 0-based row and column,
    // once loaded; "none" without a text sheet.
    std::string where() {
        auto* s = dynamic_cast<text_sheet*>(window->active_sheet());
        if (!s) return "none";
        EXPECT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        drain();
        SelectionSet const& sel = s->view()->selection();
        row_column const rc = s->buffer()->row_col(sel.empty() ? 0 : sel.regions()[0].b);
        return leaf_name(s->file_name()).str() + " " + std::to_string(rc.row) + ":" + std::to_string(rc.column);
    }

    bool const fonts_pinned = pinned_fonts::setup_failure().empty();
    test_support::temporary_folder folder;
    SP<edit_window> window;
    // Windows made by create_window.
    std::vector<SP<edit_window>> others;
};

// The window made and its first posted work done before each test.
class made_window_fixture : public window_fixture {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        if (IsSkipped()) return;
        make_window();
        drain();
    }
};

}  // namespace window_test
