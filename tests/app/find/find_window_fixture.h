#pragma once
// A real window with the find add-on, scripted dialogs, and the task pool
// the file search runs on.

#include <vector>

#include "app/find/find_addon.h"
#include "tests/app/find/scripted_dialogs.h"
#include "tests/app/window/window_fixture.h"
#include "tests/file_search/run_search.h"

namespace find_testing {

inline std::vector<SP<app_addon>> with_find_addon(app_window& window) { return {make_find_addon(window)}; }

class find_window_fixture : public window_test::window_fixture {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        if (IsSkipped()) return;
        file_search_test::ensure_task_pool();
        install_dialog_backend(&dialogs);
        window = new_window(addon_factory(&with_find_addon));
        drain();
    }
    void TearDown() override { install_dialog_backend(nullptr); }

    scripted_dialogs dialogs;
};

}  // namespace find_testing
