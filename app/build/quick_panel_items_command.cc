/*
 * Shows a list of captions given in the command's own arguments and runs the command attached to
 * the one picked. The arguments are parsed anew for both the enabled check and the run, so no list
 * is kept between calls. The picked command is run from a task posted to the main thread, provided
 * the window still exists then.
 */
#include "app/build/quick_panel_items_command.h"

#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/edit_window.h"
#include "app/window/panes/pane_container_control.h"
#include "core/memory_arena.h"
#include "ui/commands/command.h"
#include "ui/filter/filter_source.h"

namespace {

struct item {
    std::string caption;
    std::string command;
    value args;
};

// Entries without a string caption and a string command are skipped, so panel numbers count only
// the kept items: if the first of three is malformed, entry 0 is the second.
std::vector<item> items_of(value const& args) {
    std::vector<item> out;
    value const* list = nullptr;
    if (!args.find_member("items", &list) || list->kind() != vkARRAY) return out;
    for (value const& entry : list->as_array()) {
        value const* caption = nullptr;
        value const* name = nullptr;
        if (!entry.find_member("caption", &caption) || caption->kind() != vkSTRING ||
            !entry.find_member("command", &name) || name->kind() != vkSTRING)
            continue;
        value const* given = nullptr;
        // Stays a default value when the entry has no "args", and is passed to the command as
        // such.
        value entry_args;
        if (entry.find_member("args", &given)) entry_args = *given;
        out.push_back({caption->as_string(), name->as_string(), std::move(entry_args)});
    }
    return out;
}

class quiet_handler final : public filter_window::handler {
public:
    void highlight(int) override {}
    void finished(int) override {}
    void closed() override {}
};

class quick_panel_items_command final : public command {
public:
    explicit quick_panel_items_command(edit_window* window) : window_(window) {}
    char const* name() const override { return "quick_panel"; }
    bool is_enabled(value const& args) override { return !items_of(args).empty(); }
    void run(value const& args) override {
        std::vector<item> items = items_of(args);
        pane_container_control* pane = window_->active_pane();
        auto* overlay = pane ? dynamic_cast<quick_panel_overlay*>(pane->find_overlay("quick_panel")) : nullptr;
        // Emptiness is tested again here, so a run without a prior is_enabled call shows no empty
        // panel.
        if (items.empty() || !overlay || !window_->services().text) return;
        auto arena = std::make_unique<memory_arena>(4096);
        std::vector<filter_entry> entries;
        for (item const& i : items) entries.push_back(make_filter_entry(substring(i.caption), arena.get(), true));
        SP<filter_source> source(new filter_source(std::move(entries), std::move(arena), "quick_panel", 0, nullptr));
        // Moved after the entries were built from it, and held by the callback, since the panel
        // outlasts this call.
        auto shared = std::make_shared<std::vector<item>>(std::move(items));
        SP<edit_window::reference> ref = window_->back_reference();
        overlay->prepare(
            std::make_unique<quiet_handler>(), source, nullptr, window_->services().text, 0, 0,
            [shared, ref](int entry, input_event const&) {
                if (entry < 0 || entry >= int(shared->size())) return;
                // A copy, so the posted task carries its own command and arguments and does not
                // depend on the list.
                item const chosen = (*shared)[size_t(entry)];
                // After the panel closed, so the command finds the sheet's focus.
                px_run_on_main_thread(
                    [ref, chosen] {
                        // The reference is tested when the task runs, as the window can close
                        // after the pick.
                        if (ref->window) ref->window->run_command(chosen.command, chosen.args, nullptr);
                    },
                    0);
            },
            "", nullptr);
        window_->show_quick_panel(overlay, value());
    }

private:
    edit_window* window_;
};

}  // namespace

command* make_quick_panel_items_command(edit_window* window) { return new quick_panel_items_command(window); }
