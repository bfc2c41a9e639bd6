// Replace in files through a real window: the question the dialog shows,
// every matched file opened and replaced in its buffer (a file still
// loading once its load ends), the buffers left modified and unsaved, and
// the files on disk unchanged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/find/find_addon.h"
#include "app/find/find_in_files/window_replace.h"
#include "app/find/find_in_files/window_search_locations.h"
#include "file_search/search_files.h"
#include "tests/app/find/scripted_dialogs.h"
#include "tests/app/find/find_window_fixture.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/file_search/run_search.h"

namespace {

using find_testing::with_find_addon;

class replace_in_files_threads : public find_testing::find_window_fixture {
protected:
    void SetUp() override {
        find_window_fixture::SetUp();
        if (IsSkipped()) return;
        replace = std::make_shared<window_replace>(*window);
        write("a.txt", "old one\n");
        write("b.txt", "two old old\n");
        write("c.txt", "old\nold\nold\n");
        write("d.txt", "nothing here\n");
        for (char const* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) disk[name] = read_back(name);
    }

    // Runs a replace of "old" by "new" over the folder until it is answered.
    void replace_all_in_folder() {
        window_search_locations const locations(*window);
        search_request request;
        request.where = folder.path();
        request.pattern = U"old";
        request.case_sensitive = true;
        request.replacing = true;
        std::unique_ptr<search_spec> spec = build_search_spec(request, search_settings(), locations);
        search_spec* const s = spec.get();
        bool finished = false;
        s->handler = new replace_results_handler(U"new", replace, [&finished](search_spec const&) { finished = true; },
                                                 std::move(spec));
        start_search(s);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&finished] { return finished; }));
    }

    text_sheet* sheet_of(char const* name) {
        for (SP<sheet> const& s : window->sheet_list()->all_sheets())
            if (s->file_name() == folder.path() + "/" + name) return dynamic_cast<text_sheet*>(s.get());
        return nullptr;
    }

    std::shared_ptr<window_replace> replace;
    std::map<std::string, std::string> disk;
};

TEST_F(replace_in_files_threads, confirming_replaces_in_unsaved_buffers_and_leaves_the_disk_alone) {
    // One file is open already, loaded; the others open while replacing.
    text_sheet* const open = open_text("a.txt", "old one\n");
    ASSERT_NE(open, nullptr);
    std::vector<std::string> loading_at_confirm;
    dialogs.on_ask = [&] {
        for (char const* name : {"a.txt", "b.txt", "c.txt"})
            if (text_sheet* s = sheet_of(name); !s || s->is_loading()) loading_at_confirm.push_back(name);
    };
    replace_all_in_folder();
    EXPECT_EQ(dialogs.asked,
              (std::vector<std::string>{"Confirm Replace|Replace|Replace 6 occurrences across 3 files?"}));
    // The files not open before are still loading when the replace runs.
    EXPECT_EQ(loading_at_confirm, (std::vector<std::string>{"b.txt", "c.txt"}));
    std::map<std::string, std::string> const expected{
        {"a.txt", "new one\n"}, {"b.txt", "two new new\n"}, {"c.txt", "new\nnew\nnew\n"}};
    for (auto const& [name, text] : expected) {
        text_sheet* const s = sheet_of(name.c_str());
        ASSERT_NE(s, nullptr) << name;
        ASSERT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); })) << name;
        EXPECT_EQ(s->buffer()->text_utf8(), text) << name;
        EXPECT_NE(s->modified_state(), 0u) << name;
    }
    EXPECT_EQ(sheet_of("d.txt"), nullptr);
    for (auto const& [name, bytes] : disk) EXPECT_EQ(read_back(name), bytes) << name;
}

TEST_F(replace_in_files_threads, cancelling_opens_and_changes_nothing) {
    dialogs.answer = false;
    replace_all_in_folder();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(window->sheet_list()->all_sheets().empty());
    for (auto const& [name, bytes] : disk) EXPECT_EQ(read_back(name), bytes) << name;
}

TEST_F(replace_in_files_threads, unsaved_text_is_what_is_replaced) {
    text_sheet* const open = open_text("d.txt", "nothing here\n");
    ASSERT_NE(open, nullptr);
    open->buffer()->insert(0, U"old ", false, false);
    replace_all_in_folder();
    EXPECT_EQ(dialogs.asked,
              (std::vector<std::string>{"Confirm Replace|Replace|Replace 7 occurrences across 4 files?"}));
    EXPECT_EQ(open->buffer()->text_utf8(), "new nothing here\n");
    EXPECT_EQ(read_back("d.txt"), disk["d.txt"]);
}

}  // namespace
