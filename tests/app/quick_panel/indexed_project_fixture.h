#pragma once
// An editor window fixture whose project, "proj" with a Tern library and a
// main file, is indexed by the window's index add-on with the built program
// as the workers and a crawl storage in memory.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/index/index_addon.h"
#include "app/quick_panel/goto_symbol_in_project_command.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/main_thread_queue.h"
#include "index/crawler.h"
#include "index/symbols/symbol_index.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tests/app/window/window_fixture.h"
#include "tests/core/run_queue_until.h"
#include "tests/index/memory_crawl_storage.h"
#include "tests/index/worker_packages.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"

namespace window_test {

class indexed_project_fixture : public window_fixture {
protected:
    explicit indexed_project_fixture(std::string main_text) : main_text(std::move(main_text)) {}

    static constexpr char library_text[] = "module lib\nfn helper(\ntype Shape\n";

    void SetUp() override {
        window_fixture::SetUp();
        if (IsSkipped()) return;
        crawler::worker_count(2);
        for (auto const& [path, bytes] : tern_test::tern_package_files(true)) resources.touch(path, bytes);
        text->catalogue->rescan();
        text->meta_info->load();
        for (int i = 0; i < 4; ++i) drain();
        index_test::write_worker_packages(folder.path() + "/builtin");
        project = folder.path() + "/proj";
        index_test::write_bytes(project + "/src/lib.tern", library_text);
        index_test::write_bytes(project + "/main.tern", main_text);
    }
    void TearDown() override {
        if (addon) addon->stop_background_work(true);
        drain();
    }

    // A window whose index add-on indexes with these preferences; `adjust`
    // may replace the other add-ons. The project is not added yet.
    void make_indexed_window(bool index_files, std::function<void(SP<app_addon>&, app_window&)> adjust = {}) {
        index_preferences->set("index_files", value::make_bool(index_files));
        window = new_window(addon_factory([this, adjust](app_window& w) {
            std::vector<SP<app_addon>> made = make_empty_addons(w);
            for (SP<app_addon>& a : made) {
                if (adjust) adjust(a, w);
                if (a->order() != addon_index) continue;
                index_controller_parts parts;
                parts.storage = storage;
                parts.worker_command = {CORVANE_BINARY_DIR "/bin/corvane_text",
                                        {folder.path() + "/data", folder.path() + "/local", folder.path() + "/builtin"}};
                a = new index_addon(index_preferences, text.get(), w, &file_system,
                                    &make_goto_symbol_in_project_command, std::move(parts));
                addon = static_cast<index_addon*>(a.get());
            }
            return made;
        }));
        drain();
    }

    // Until the first job's symbols are in the index, "helper" defined
    // `helpers` times.
    bool indexed(uint64_t helpers) {
        return run_until(&px_main_work_queue(), [this, helpers] {
            SP<symbol_index> index = addon->symbol_index();
            return index && !addon->index()->current_crawler() && index->count_definitions("helper") == helpers;
        });
    }

    // The file at `path` opened in the window, once loaded.
    using window_fixture::open_text;
    text_sheet* open_text(std::string const& path) {
        auto* sheet = dynamic_cast<text_sheet*>(window->open_file(path, -1, 0));
        EXPECT_TRUE(sheet && run_until(&px_main_work_queue(), [sheet] { return !sheet->is_loading(); }));
        drain();
        return sheet;
    }

    std::string const main_text;
    std::string project;
    SP<settings> index_preferences{new settings};
    SP<index_test::memory_crawl_storage> storage{new index_test::memory_crawl_storage};
    index_addon* addon = nullptr;
};

}  // namespace window_test
