#pragma once
// build_addon: every window's build commands ("build", "cancel_build",
// "toggle_save_all_on_build", "set_build_system", with "exec" that runs a
// build, "quick_panel" that offers the choice of one, "new_build_system"
// and "goto_definition"), the window's build_system_manager, the palette's
// "Build With: ..." entries and the window's build choices in its session.
// Only the user's command builds.
//
// Main thread only.

#include <optional>
#include <string>

#include "app/build/build_exec.h"
#include "app/build/build_system_manager.h"
#include "app/window/app_addon.h"

class resource_loader;

class build_addon final : public app_addon {
public:
    build_addon(resource_loader* resources, edit_window* window);

    void add_commands(std::vector<command*>* out) override;
    void palette_commands(std::vector<value>* out) override;
    void on_sheet_activated(sheet* s) override { active_ = s; }
    void on_project_data(value const& data) override { manager_.set_project_data(data); }
    void save_state(value* state) override;
    void load_state(value const& state) override;

    // Null filters: any.
    void build(std::string const* system, std::string const* variant, bool select, bool choice_system,
               bool choice_variant);
    void cancel_build(std::string const* system, std::string const* variant);
    bool can_cancel_build(std::string const* system, std::string const* variant);
    void set_pinned_build_system(std::string id) { manager_.pinned = std::move(id); }
    // Nothing for an index outside the project's list.
    void pin_project_build_system(int64_t index);
    std::optional<std::string> project_build_system_name(int64_t index) const;
    // -1 when nothing or no project build system is pinned.
    int pinned_project_build_system_index() const;

    // What the active sheet and the window say now; the variables only
    // for builds and cancels.
    build_context context(bool with_variables) const;

    bool save_all_on_build = true;
    build_system_manager& manager() { return manager_; }
    build_exec& exec() { return exec_; }

private:
    edit_window* window_;
    build_system_manager manager_;
    build_exec exec_;
    SP<sheet> active_;
};

// The build add-on of the add-on factory.
SP<app_addon> make_build_addon(resource_loader* resources, app_window& window);
