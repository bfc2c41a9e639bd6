#pragma once
// A window over the indexed project of indexed_project_fixture whose
// build add-on is replaced by one offering only "goto_definition", with
// the quick panel's overlays: what "goto_symbol_in_project" and
// "goto_definition" need.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/build/goto_definition_command.h"
#include "app/quick_panel/overlay_pane_context.h"
#include "app/quick_panel/quick_panel_overlay.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/quick_panel/indexed_project_fixture.h"
#include "tests/support/toolkit/fake_window.h"

namespace window_test {

// Offers "goto_definition" as the build add-on does.
class definition_addon final : public app_addon {
public:
    explicit definition_addon(edit_window* w) : app_addon(addon_build), window(w) {}
    void add_commands(std::vector<command*>* out) override { out->push_back(make_goto_definition_command(window)); }

private:
    edit_window* const window;
};

class definition_window_fixture : public indexed_project_fixture {
protected:
    explicit definition_window_fixture(std::string main_text) : indexed_project_fixture(std::move(main_text)) {}

    void make_project_window(bool index_files, value_array folder_excludes = {}) {
        make_indexed_window(index_files, [](SP<app_addon>& a, app_window& w) {
            if (a->order() == addon_build) a = new definition_addon(w.as_edit_window());
        });
        panes = std::make_unique<overlay_pane_context>(&resources, text.get());
        for (int i = 0; i < 4; ++i) drain();
        panes->add_overlays(*window, *window->pane(0));
        native.attach_root(window.get());
        window->window_settings()->set("folder_exclude_patterns", value(std::move(folder_excludes)));
        window->folder_list()->add_folder(substring(project));
    }

    // The quick panel while it is shown.
    quick_panel_overlay* panel() {
        auto* shown = dynamic_cast<quick_panel_overlay*>(window->pane(0)->find_overlay("quick_panel"));
        return shown && window->pane(0)->overlay_shown() && shown->list() ? shown : nullptr;
    }

    // Types `typed` over the panel's input and takes the row it picks.
    void choose(std::u32string const& typed) {
        quick_panel_overlay* shown = panel();
        ASSERT_NE(shown, nullptr);
        // Typing replaces the text last chosen with, which starts selected.
        TextBuffer* buffer = shown->list()->input()->current_view()->buffer.get();
        SelectionRegion all(0, buffer->size());
        if (!all.empty()) buffer->erase(all);
        buffer->insert(0, typed, true, true);
        drain();
        input_event enter;
        enter.kind = input_event_kind::key;
        enter.data.key = {1, key_codes::enter, 0};
        ASSERT_TRUE(shown->list()->pre_handle_input(enter));
        for (int i = 0; i < 3; ++i) drain();
    }

    fake_window native;
    std::unique_ptr<overlay_pane_context> panes;
};

}  // namespace window_test
