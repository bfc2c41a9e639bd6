#pragma once
// An editor window with the goto add-on whose first pane hosts the
// application's overlays, in a fake native window that is active, for the
// overlay tests. The find patterns goto word leaves are recorded. A test
// that sets `git` before SetUp gets a window tracking repositories with it.

#include <memory>
#include <string>

#include "app/quick_panel/goto_anything_addon.h"
#include "app/quick_panel/overlay_pane_context.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/toolkit/fake_window.h"

namespace overlay_testing {

class overlay_window_fixture : public window_test::window_fixture {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        if (IsSkipped()) return;
        window = new_window(addon_factory([this](app_window& w) {
            std::vector<SP<app_addon>> made = make_empty_addons(w);
            for (SP<app_addon>& a : made) {
                if (a->order() != addon_goto) continue;
                a = new goto_anything_addon(window_settings_of(w), text.get(), w,
                                            [this](std::string const& t) { find_texts.push_back(t); });
                goto_addon = static_cast<goto_anything_addon*>(a.get());
            }
            return made;
        }), git);
        drain();
        panes = std::make_unique<overlay_pane_context>(&resources, text.get());
        // The command files are read in the background.
        for (int i = 0; i < 4; ++i) drain();
        panes->add_overlays(*window, *window->pane(0));
        native.attach_root(window.get());
    }

    // A file of the folder opened as the active sheet, once loaded.
    text_sheet* open_text(std::string const& name, std::string const& text) {
        auto* sheet = dynamic_cast<text_sheet*>(window->open_file(write(name, text), -1, 0));
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return nullptr;
        EXPECT_TRUE(run_until(&px_main_work_queue(), [sheet] { return !sheet->is_loading(); }));
        drain();
        return sheet;
    }
    template <class overlay>
    overlay* find(char const* name) {
        return dynamic_cast<overlay*>(window->pane(0)->find_overlay(substring(name)));
    }

    static SP<settings> window_settings_of(app_window& w) { return w.as_edit_window()->window_settings(); }

    SP<git_repo_registry> git;
    fake_window native;
    goto_anything_addon* goto_addon = nullptr;
    std::vector<std::string> find_texts;
    std::unique_ptr<overlay_pane_context> panes;
};

}  // namespace overlay_testing
