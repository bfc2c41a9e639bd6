#pragma once
// build_system_manager: a window's choice of build. It lists the build
// actions (build system, variant) that apply to the active file, from the
// project's build systems and the packages' ".corvane-build" files; picks
// the only one, a choice remembered for the same list, the last action,
// or asks through the quick panel; prepares the chosen system's arguments
// and runs its target command in the window; and finds the command that
// cancels it. Nothing is cached: every call reads the files again.
//
// Main thread only.

#include <compare>
#include <map>
#include <string>
#include <vector>

#include "app/build/build_system.h"
#include "core/value.h"

class command;
class error;
class resource_loader;
class edit_window;

struct build_action {
    std::string system;
    // Empty: the build system itself.
    std::string variant;
    auto operator<=>(build_action const&) const = default;
};

// What the active sheet and the window say about a build.
struct build_context {
    std::string file_name;
    std::string scope;
    // The window's first folder; empty without one.
    std::string first_folder;
    build_variables variables;
};

class build_system_manager {
public:
    build_system_manager(resource_loader* resources, edit_window* window);

    void set_project_data(value const& data) { project_data_ = data; }
    // The project's build systems by name, a later one of a name winning.
    std::map<std::string, value> project_build_systems() const;
    // Their names in the project's order, repeated names too.
    std::vector<std::string> project_build_system_names() const;
    // A project build system of that name (without its "name"), else the
    // resource; a parse error fills `failure` (may be null).
    bool load_build_system(std::string const& id, value* out, error* failure) const;

    // Null filters take every system and variant.
    std::vector<build_action> relevant_build_actions(std::string const* system, std::string const* variant,
                                                     build_context const& context) const;
    void choose_and_build(std::string const* system, std::string const* variant, bool select,
                          build_context const& context);
    // After a choice in the quick panel: remembered for the list it was
    // made from.
    void record_choice(std::string const& system, std::string const& variant, bool choice_system,
                       bool choice_variant, build_context const& context);
    void run_build_action(std::string const& system, std::string const& variant, build_variables const& variables);
    // The command and its arguments that cancel the build these filters
    // would run, never asking; null when none.
    command* find_cancel_command(std::string const* system, std::string const* variant, build_context const& context,
                                 value* args);
    // "Build With: ..." for each relevant action, then cancel and new.
    void palette_commands(std::vector<value>* out, build_context const& context) const;

    void save_state(value_map* state) const;
    void load_state(value_map const& state);

    std::string pinned;
    build_action last;
    std::map<std::vector<build_action>, build_action> choices;

private:
    // The elements of "build_systems" with a string "name", in order.
    std::vector<std::pair<std::string, value const*>> project_entries() const;
    bool loaded_and_applies(std::string const& id, value const& system, std::string const* variant,
                            build_context const& context) const;

    resource_loader* resources_;
    edit_window* window_;
    value project_data_;
};

// "Make" for "Packages/User/Make.corvane-build", the last component for
// other identifiers, then " - " and the variant when there is one.
std::string build_action_caption(build_action const& action);
