/*
 * Gives an edit window its build commands and joins them to the build system manager. Each command
 * defined here holds a plain pointer to the add-on, reads its arguments into optional values and
 * calls the add-on. For building and cancelling, the add-on gathers a build_context from the
 * active sheet, the selection and the folders, and leaves the choice of build system to
 * `manager_`. The pinned name in the manager and the save_all_on_build flag are the state the
 * commands share.
 */
#include "app/build/build_addon.h"

#include "app/build/goto_definition_command.h"
#include "app/build/new_build_system_command.h"
#include "app/build/quick_panel_items_command.h"
#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/path_functions.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/command.h"

namespace {

// A member of the wrong type counts as absent.
std::optional<std::string> string_arg(value const& args, char const* key) {
    value const* v = nullptr;
    if (args.find_member(key, &v) && v->kind() == vkSTRING) return v->as_string();
    return std::nullopt;
}

bool bool_arg(value const& args, char const* key) {
    value const* v = nullptr;
    return args.find_member(key, &v) && v->kind() == vkBOOL && v->as_bool();
}

// The pointer leads into the optional, so callers keep their build_filters in a local until the
// call is over. Null means that no name was given; an empty string is still passed on as a name.
std::string const* or_null(std::optional<std::string> const& v) { return v ? &*v : nullptr; }

// "build_system" and "variant", each absent unless a string.
struct build_filters {
    explicit build_filters(value const& args)
        : system(string_arg(args, "build_system")), variant(string_arg(args, "variant")) {}
    std::optional<std::string> system;
    std::optional<std::string> variant;
};

// The "index" argument when it is a number of at least 0, else -1.
int64_t index_arg(value const& args) {
    value const* v = nullptr;
    double n = -1;
    // Written as !(n >= 0) so that NaN is refused as well. Fractions are cut off afterwards: 2.7
    // gives 2, while -0.5 gives -1.
    if (!args.find_member("index", &v) || !v->is_number() || !v->copy_to(&n) || !(n >= 0)) return -1;
    return int64_t(n);
}

class build_command final : public command {
public:
    explicit build_command(build_addon* addon) : addon_(addon) {}
    char const* name() const override { return "build"; }
    std::string caption(value const& args) override {
        std::optional<std::string> const variant = string_arg(args, "variant");
        // An empty variant name would leave a blank caption, so it shows "Build" like an absent
        // one.
        return variant && !variant->empty() ? *variant : "Build";
    }
    void run(value const& args) override {
        build_filters const f(args);
        addon_->build(or_null(f.system), or_null(f.variant), bool_arg(args, "select"),
                      bool_arg(args, "choice_build_system"), bool_arg(args, "choice_variant"));
    }

private:
    build_addon* addon_;
};

class cancel_build_command final : public command {
public:
    explicit cancel_build_command(build_addon* addon) : addon_(addon) {}
    char const* name() const override { return "cancel_build"; }
    std::string caption(value const&) override { return "Cancel Build"; }
    bool is_enabled(value const& args) override {
        build_filters const f(args);
        return addon_->can_cancel_build(or_null(f.system), or_null(f.variant));
    }
    void run(value const& args) override {
        build_filters const f(args);
        addon_->cancel_build(or_null(f.system), or_null(f.variant));
    }

private:
    build_addon* addon_;
};

class toggle_save_all_on_build_command final : public command {
public:
    explicit toggle_save_all_on_build_command(build_addon* addon) : addon_(addon) {}
    char const* name() const override { return "toggle_save_all_on_build"; }
    void run(value const&) override { addon_->save_all_on_build = !addon_->save_all_on_build; }
    bool is_checked(value const&) override { return addon_->save_all_on_build; }

private:
    build_addon* addon_;
};

// Works in two forms. With an "index" it stands for an entry of the project's own build systems;
// without one it pins the "file" argument, and with neither it clears the pin.
class set_build_system_command final : public command {
public:
    explicit set_build_system_command(build_addon* addon) : addon_(addon) {}
    char const* name() const override { return "set_build_system"; }
    std::string caption(value const& args) override {
        std::optional<std::string> const name = addon_->project_build_system_name(index_arg(args));
        // An index with no build system behind it falls back to the base class's caption.
        return name ? *name : command::caption(args);
    }
    void run(value const& args) override {
        int64_t const index = index_arg(args);
        if (index >= 0)
            addon_->pin_project_build_system(index);
        else
            addon_->set_pinned_build_system(string_arg(args, "file").value_or(""));
    }
    bool is_visible(value const& args) override {
        int64_t const index = index_arg(args);
        // Entries past the end of the project's list are hidden, so a menu can hold more index
        // entries than a project has build systems.
        return index < 0 || addon_->project_build_system_name(index).has_value();
    }
    bool is_checked(value const& args) override {
        int64_t const index = index_arg(args);
        // With no project build system pinned the right side is -1, which no index reaching this
        // line equals.
        if (index >= 0) return index == addon_->pinned_project_build_system_index();
        // An entry without "file" compares as "", so it is checked exactly when nothing is pinned.
        return string_arg(args, "file").value_or("") == addon_->manager().pinned;
    }

private:
    build_addon* addon_;
};

}  // namespace

build_addon::build_addon(resource_loader* resources, edit_window* window)
    : app_addon(addon_build), window_(window), manager_(resources, window), exec_(window) {}

// The commands keep the address of this add-on, of `exec_` or of the window, so they must not run
// after these are gone.
void build_addon::add_commands(std::vector<command*>* out) {
    out->push_back(new build_command(this));
    out->push_back(new cancel_build_command(this));
    out->push_back(new toggle_save_all_on_build_command(this));
    out->push_back(new set_build_system_command(this));
    out->push_back(make_exec_command(&exec_));
    out->push_back(make_quick_panel_items_command(window_));
    out->push_back(make_new_build_system_command(window_));
    out->push_back(make_goto_definition_command(window_));
}

// Fields that have no source keep their defaults: without an active sheet there is no file name,
// and without a text sheet there is no scope.
build_context build_addon::context(bool with_variables) const {
    build_context out;
    if (active_) out.file_name = leaf_name(active_->file_name()).str();
    if (auto* text = dynamic_cast<text_sheet*>(active_.get())) {
        TextBufferView const& view = *text->view();
        // Guards back() below, which needs at least one region. The scope is taken at the `a`
        // position of the last one.
        if (!view.selection().empty()) {
            if (ScopeName const* scope = text->buffer()->scope_name_at(view.selection().regions().back().a))
                out.scope = scope->text().str();
        }
    }
    if (::folder_list* folders = window_->folder_list()) out.first_folder = folders->first_folder_path().str();
    // Building and cancelling need the variables; palette_commands does without them and skips the
    // extraction.
    if (with_variables) out.variables = build_variables_of(window_->extract_variables(true));
    return out;
}

void build_addon::build(std::string const* system, std::string const* variant, bool select, bool choice_system,
                        bool choice_variant) {
    // Saving comes first, and the wait after it lets work still running in the background finish
    // before the build reads the files.
    if (save_all_on_build) {
        window_->save_all();
        window_->finish_background_work();
    }
    build_context const now = context(true);
    // With both names given there is nothing to choose: the choice is recorded with its two flags
    // and run directly. With one or none, the manager decides, and just then does `select` matter.
    if (system && variant) {
        manager_.record_choice(*system, *variant, choice_system, choice_variant, now);
        manager_.run_build_action(*system, *variant, now.variables);
        return;
    }
    manager_.choose_and_build(system, variant, select, now);
}

void build_addon::cancel_build(std::string const* system, std::string const* variant) {
    value args;
    // The lookup also fills `args`, which belong to the command it found. can_cancel_build does
    // the same lookup, so the command it tests is the one that would run here.
    command* found = manager_.find_cancel_command(system, variant, context(true), &args);
    value_map const empty;
    if (found) found->run(args, &empty);
}

bool build_addon::can_cancel_build(std::string const* system, std::string const* variant) {
    value args;
    command* found = manager_.find_cancel_command(system, variant, context(true), &args);
    value_map const empty;
    // False when no cancel command is found, otherwise that command's own answer.
    return found && found->is_enabled(args, &empty);
}

// Stores the name rather than the index, so the pin follows the build system if the project's list
// is reordered. An index outside the list leaves the old pin.
void build_addon::pin_project_build_system(int64_t index) {
    if (std::optional<std::string> name = project_build_system_name(index)) manager_.pinned = std::move(*name);
}

std::optional<std::string> build_addon::project_build_system_name(int64_t index) const {
    std::vector<std::string> const names = manager_.project_build_system_names();
    // With three names, 0 to 2 are valid. The negative test has to come before the cast, which
    // would turn -1 into a huge position.
    if (index < 0 || index >= int64_t(names.size())) return std::nullopt;
    return names[size_t(index)];
}

// Looks the pinned name up again in the current list. The result is -1 when nothing is pinned or
// when the pin names something outside the project; of equal names the first counts.
int build_addon::pinned_project_build_system_index() const {
    if (manager_.pinned.empty()) return -1;
    std::vector<std::string> const names = manager_.project_build_system_names();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == manager_.pinned) return int(i);
    }
    return -1;
}

void build_addon::palette_commands(std::vector<value>* out) { manager_.palette_commands(out, context(false)); }

void build_addon::save_state(value* state) {
    // Anything but an object is replaced by an empty one, since as_object() is used below. An
    // existing object is not emptied here.
    if (state->kind() != vkOBJECT) state->set_object();
    manager_.save_state(&state->as_object());
    state->as_object()["save_all_on_build"] = value::make_bool(save_all_on_build);
}

void build_addon::load_state(value const& state) {
    if (state.kind() != vkOBJECT) return;
    manager_.load_state(state.as_object());
    value const* v = nullptr;
    // An absent or mistyped flag leaves the current value as it is.
    if (state.find_member("save_all_on_build", &v) && v->kind() == vkBOOL) save_all_on_build = v->as_bool();
}

// The add-on keeps the window as a plain pointer, so the window must outlive it.
SP<app_addon> make_build_addon(resource_loader* resources, app_window& window) {
    return SP<app_addon>(new build_addon(resources, window.as_edit_window()));
}
